/*
 * Brings files of other formats in and writes the open document out, both started from the two
 * submenus added to the File menu. An import fills a fresh document and hands it to a new window,
 * leaving the one it was started from untouched. An export reads the document and code page from
 * the window's model and writes one file, or a folder of pictures. A cancelled dialog ends either
 * without a word, a failure goes through fail, and a success is told in a status bar.
 */
#include "viewer/format_menu.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

#include "convert/format_files.h"
#include "viewer/card_model.h"
#include "viewer/main_window.h"

namespace {

QString tr(const char* text) { return QMenu::tr(text); }

// A document without a file has no folder of its own, so the dialogs then start in the home
// folder.
QString start_folder(const main_window* window) {
    return window->file_path().isEmpty() ? QDir::homePath() : QFileInfo(window->file_path()).absolutePath();
}

void fail(main_window* window, const QString& what, const std::string& reason) {
    QMessageBox::warning(window, what, QString::fromUtf8(reason.c_str()));
}

// A Cardfile of another format in a new window, so that the open one stays
// as it is; it has no file until it is saved.
void import_file(main_window* window, import_format format) {
    const char* filter = format == import_format::csv     ? "CSV files (*.csv *.CSV);;All files (*)"
                         : format == import_format::vcard ? "vCard files (*.vcf *.VCF);;All files (*)"
                                                          : "JSON files (*.json);;All files (*)";
    const QString path = QFileDialog::getOpenFileName(window, tr("Import"), start_folder(window), tr(filter));
    if (path.isEmpty()) return;
    const std::string name = QFile::encodeName(path).toStdString();
    cardfile_document document;
    std::string reason, note;
    // JSON fills the document in one call, while the other formats yield a list of cards that is
    // added one by one below. Either way a failure returns before a window is made, so no
    // half-filled document is shown.
    if (format == import_format::json) {
        json_import_result result;
        if (!import_json_document(name, &document, &result, &reason)) return fail(window, tr("Cannot Import"), reason);
        note = tally_text(result.tally);
    } else {
        std::vector<imported_card> cards;
        import_tally tally;
        import_options options;
        // Set from the document that will receive the cards, before the import runs, so that both
        // agree on the kind.
        options.vcard.picture_kind = document.kind();
        if (!import_cards(format, name, options, &cards, &tally, &reason))
            return fail(window, tr("Cannot Import"), reason);
        size_t left_out = 0;
        for (const imported_card& card : cards) {
            // The loop runs on past the limit to count what is dropped: 1,300 cards fill the 1,260
            // places and report 40 left out.
            if (document.size() >= DOCUMENT_MAX_CARDS) {
                ++left_out;
                continue;
            }
            const size_t at = document.add_card(card.title, card.text);
            if (!card.object.empty()) {
                // add_card takes only the title and text, so the object follows in a second step:
                // the card is copied, changed and put back whole at the same index.
                document_card with_picture = document.card(at);
                with_picture.object = card.object;
                // The id is given before the card is moved into the document; after the move this
                // copy must not be relied on.
                if (document.kind() == cardfile_kind::rrg) document.give_new_object_id(with_picture);
                document.replace_card(at, std::move(with_picture));
            }
        }
        note = tally_report(tally);
        if (left_out)
            note +=
                (note.empty() ? "" : "; ") + std::to_string(left_out) + " cards past the 1,260 of a Cardfile left out";
    }
    // The window has no parent here and deletes itself when closed, so nobody else has to keep or
    // free this pointer.
    auto* other = new main_window;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->take_document(std::move(document));
    other->show();
    // The count comes from the new window's model, since the local document has been moved away by
    // now.
    QString said = tr("%1 cards imported from %2").arg(other->model()->rowCount()).arg(QFileInfo(path).fileName());
    if (!note.empty()) said += "; " + QString::fromUtf8(note.c_str());
    other->statusBar()->showMessage(said);
}

void export_file(main_window* window, export_format format) {
    const cardfile_document& document = window->model()->document();
    // Only the last suffix is dropped, so "friends.old.crd" suggests the name "friends.old".
    const QString base =
        window->file_path().isEmpty() ? tr("Untitled") : QFileInfo(window->file_path()).completeBaseName();
    // Pictures become several files, so this format asks for a folder and returns before the
    // single-file path below.
    if (format == export_format::pictures) {
        const QString folder =
            QFileDialog::getExistingDirectory(window, tr("Folder for the Pictures"), start_folder(window));
        if (folder.isEmpty()) return;
        picture_files_result written;
        std::string reason;
        if (!export_picture_files(document, QFile::encodeName(folder).toStdString(), window->model()->code_page(),
                                  &written, &reason))
            return fail(window, tr("Cannot Export"), reason);
        // Objects that hold no picture that can be written are said, not passed over.
        window->statusBar()->showMessage(QString::fromStdString(pictures_written_text(written, folder.toStdString())),
                                         8000);
        return;
    }
    const QString extension = QString::fromLatin1(export_format_extension(format));
    const QString path =
        QFileDialog::getSaveFileName(window, tr("Export"), start_folder(window) + "/" + base + extension,
                                     tr("%1 files (*%2)").arg(export_format_name(format), extension));
    if (path.isEmpty()) return;
    export_options options;
    // The cards as the window shows them, in the page chosen for the file.
    options.code_page = window->model()->code_page();
    // Empty for a document that has no file yet.
    options.page_title = QFileInfo(window->file_path()).fileName().toStdString();
    std::string reason;
    // The whole output is built in memory before write_format_file is called with it.
    if (!write_format_file(QFile::encodeName(path).toStdString(), export_bytes(format, document, options), &reason))
        return fail(window, tr("Cannot Export"), reason);
    // The message clears after 8000 milliseconds, whereas the import's message is shown without a
    // time limit.
    window->statusBar()->showMessage(tr("%1 cards written to %2").arg(document.size()).arg(QFileInfo(path).fileName()),
                                     8000);
}

}  // namespace

void add_format_menus(main_window* window, QMenu* file) {
    // The window is also each action's context object, so Qt drops the connection when the window
    // is destroyed and no lambda runs with a dead pointer.
    QMenu* import = file->addMenu(tr("&Import"));
    import->addAction(tr("&CSV..."), window, [window] { import_file(window, import_format::csv);
});
    import->addAction(tr("&vCard..."), window, [window] { import_file(window, import_format::vcard);
    });
    import->addAction(tr("&JSON..."), window, [window] { import_file(window, import_format::json);
    });
    QMenu* out = file->addMenu(tr("Export &To"));
    out->addAction(tr("&CSV..."), window, [window] { export_file(window, export_format::csv); });
    out->addAction(tr("&vCard..."), window, [window] { export_file(window, export_format::vcard); });
    out->addAction(tr("&JSON..."), window, [window] { export_file(window, export_format::json); });
    out->addAction(tr("&HTML Page..."), window, [window] { export_file(window, export_format::html); });
    out->addAction(tr("&Pictures..."), window, [window] { export_file(window, export_format::pictures); });
    }
