// tavrin-cards: views and edits Windows Cardfiles. Each file named on the
// command line opens in a window of its own; without one, an empty Cardfile.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "bytes/cardfile_code_page.h"
#include "platform/gnu_options.h"
#include "tavrin_version.h"
#include "viewer/encoding_menu.h"
#include "viewer/main_window.h"
#include "viewer/viewer_style.h"

namespace {

const char usage[] =
    "Usage: tavrin-cards [OPTION]... [FILE]...\n"
    "Views and edits Windows Cardfiles (.crd) of Windows 3.0 (MGC) and 3.1 (RRG);\n"
    "a Windows NT Cardfile (DKO) is recognised and refused.\n"
    "Each FILE opens in a window of its own.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform, are accepted as well.\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window system is needed, so that they work
    // without a display. Qt's own options have one dash; a long option is
    // ours or none.
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--") == 0) break;
        if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[k], "--version") == 0 || std::strcmp(argv[k], "-v") == 0) {
            print_version(stdout, "tavrin-cards");
            return 0;
        }
        if (std::strncmp(argv[k], "--", 2) == 0) return refuse_argument("tavrin-cards", argv[k]);
    }

    QApplication app(argc, argv);
    use_viewer_style();
    QApplication::setOrganizationName("tavrin");
    QApplication::setApplicationName("tavrin-cards");
    QApplication::setApplicationDisplayName("Tavrin Cards");
    QApplication::setApplicationVersion(TAVRIN_VERSION);
    QApplication::setDesktopFileName("org.tavrin.TavrinCards");
    QApplication::setWindowIcon(QIcon::fromTheme("org.tavrin.TavrinCards", QIcon::fromTheme("x-office-address-book")));

    // New cards from imports are made in the page of Tavrin's options, as
    // an opened file is shown in it when nothing better is known.
    SET_CARDFILE_CODE_PAGE(setting_code_page());

    QStringList files;
    bool options_over = false;
    const QStringList args = QApplication::arguments();
    for (qsizetype k = 1; k < args.size(); ++k) {
        if (!options_over && args[k] == "--") {
            options_over = true;
            continue;
        }
        if (!options_over && args[k].startsWith('-') && args[k].size() > 1)
            return refuse_argument("tavrin-cards", args[k].toLocal8Bit().constData());
        files << args[k];
    }

    if (files.isEmpty()) {
        (new main_window)->show();
    } else {
        // One window for each file that opens, each a step below and to the
        // right of the one before, so that none hides another; a file that
        // cannot be opened says why and leaves no empty window behind, unless
        // no file opened at all.
        main_window* last = nullptr;
        for (const QString& file : files) {
            auto* window = new main_window;
            if (last != nullptr) window->move(last->pos() + QPoint(32, 32));
            window->show();
            if (window->open_file(file))
                last = window;
            else
                window->close();
        }
        if (last == nullptr) (new main_window)->show();
    }
    return app.exec();
}
