// File dialogs and the current directory. Paths stay in the file system's
// own encoding; only the prompts are Windows-1252.
#include "toolkit/xvt_internal.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMimeDatabase>
#include <QTreeView>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& saved_dirs() {
    static std::vector<std::string> stack;
    return stack;
}

std::string current_dir() {
    std::vector<char> buffer(PATH_MAX + 1);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

// Where GET_DEFAULT_DIR's folder is kept: the program's store when it gave
// one, else this run's memory.
struct dir_memory {
    XVT_DIR_LOAD load = nullptr;
    XVT_DIR_SAVE save = nullptr;
    std::string last;  // without a store
};

dir_memory& memory() {
    static dir_memory m;
    return m;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string home_dir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && is_directory(home)) return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && is_directory(pw->pw_dir))
        return pw->pw_dir;
    return current_dir();
}

void remember_dir(const std::string& path) {
    dir_memory& m = memory();
    if (m.save != nullptr)
        m.save(path);
    else
        m.last = path;
}

void split_path(const QString& chosen, S_FILESPEC* spec) {
    QFileInfo info(chosen);
    spec->dir.path = xvt_path_bytes(info.absolutePath());
    spec->name = xvt_path_bytes(info.fileName());
}

// Only the scripted user needs Qt's own dialog, which it can reach; a user
// gets the desktop's dialog wherever the platform theme offers one (Qt falls
// back to its own where none is).
bool use_own_dialog() { return xvt_detail::scripted_user(); }

// Icons and types of the files listed, from their names alone. Qt's own
// provider takes a file's type from its first bytes whenever its name
// leaves it open (as ".crd" does on a desktop without the Cardfile type),
// so that showing a folder opened and read every file in it.
class icons_by_name final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::icon(info);
        const QMimeType type = mime_type(info);
        QIcon themed = QIcon::fromTheme(type.iconName());
        if (themed.isNull()) themed = QIcon::fromTheme(type.genericIconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        const QMimeType type = mime_type(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType mime_type(const QFileInfo& info) const {
        return database.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
    QMimeDatabase database;
};

// The file lists' columns fit their texts: Name takes the room that is left,
// and Size, Type and Date are never cut off.
void fit_columns(QFileDialog* dialog) {
    for (QTreeView* view : dialog->findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    QSize size = dialog->sizeHint().expandedTo(QSize(720, 440));
    dialog->resize(size);
}

// The question before a file is replaced is the toolkit's own and comes
// after the dialog, on the name as completed with the type, so that it is
// the same for the desktop's dialog and for Qt's, and asks about the file
// that is to be written. "No" brings the dialog back with the name.
// Qt's own dialog leaves the type off a bare name that names a folder in the
// program's working directory, so the completion is not left to the dialog:
// a bare name is asked about as the name its caller will complete.
QFileInfo completed_target(const QString& chosen, const S_FILESPEC* spec) {
    QFileInfo target(chosen);
    if (spec->complete_type && !spec->type.empty() && !target.fileName().contains(QLatin1Char('.')))
        target = QFileInfo(chosen + QLatin1Char('.') + xvt_path_text(spec->type));
    return target;
}

bool may_replace(const QString& chosen, const QString& title, const S_FILESPEC* spec) {
    QFileInfo target = completed_target(chosen, spec);
    if (!target.exists() || target.isDir()) return true;
    QString question = QObject::tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName());
    return xvt_ask(title, question);
}

int16_t run_file_dialog(S_FILESPEC* spec, const char* prompt, bool save) {
    if (spec == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    QString start_dir = xvt_path_text(spec->dir.path);
    QString start_name = xvt_path_text(spec->name);
    for (;;) {
        icons_by_name icons;  // outlives the dialog, whose list uses it
        QFileDialog dialog(xvt_detail::dialog_parent(), xvt_text(prompt));
        dialog.setOption(QFileDialog::DontUseNativeDialog, use_own_dialog());
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setIconProvider(&icons);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);

        // A filter on the type, in either case, beside one for all files.
        QStringList filters;
        if (!spec->type.empty()) {
            QString type = xvt_path_text(spec->type);
            filters << QObject::tr("%1 files (*.%2 *.%3)").arg(type.toUpper(), type.toLower(), type.toUpper());
        }
        filters << QObject::tr("All files (*)");
        dialog.setNameFilters(filters);

        if (save && spec->complete_type && !spec->type.empty()) dialog.setDefaultSuffix(xvt_path_text(spec->type));

        // Start in the record's directory, proposing its name.
        if (!start_dir.isEmpty()) dialog.setDirectory(start_dir);
        if (!start_name.isEmpty()) dialog.selectFile(start_name);
        fit_columns(&dialog);

        xvt_modal info;
        info.kind = save ? xvt_modal_kind::save_file : xvt_modal_kind::open_file;
        info.title = dialog.windowTitle();
        if (xvt_detail::run_modal(&dialog, info) != QDialog::Accepted) return 1;
        QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty() || chosen.first().isEmpty()) return 1;

        // A path that the caller refuses is not asked about at all; the
        // dialog comes back with what it first proposed.
        if (save && spec->refuse) {
            std::string reason =
                spec->refuse(xvt_path_bytes(completed_target(chosen.first(), spec).absoluteFilePath()));
            if (!reason.empty()) {
                XVT_ERROR(reason.c_str());
                continue;
            }
        }
        // A file to be replaced is asked about first.
        if (save && !may_replace(chosen.first(), info.title, spec)) {
            QFileInfo again(chosen.first());
            start_dir = again.absolutePath();
            start_name = again.fileName();
            continue;
        }
        split_path(chosen.first(), spec);
        remember_dir(spec->dir.path);
        return 2;
    }
}

}  // namespace

// The folder of the file last chosen in any file dialog, kept across
// starts where the program keeps it; the home directory before any, and
// when the kept folder is gone.
void GET_DEFAULT_DIR(FILE_DIR* dir) {
    if (dir == nullptr) return;
    dir_memory& m = memory();
    std::string last = m.load != nullptr ? m.load() : m.last;
    dir->path = is_directory(last) ? last : home_dir();
}

void xvt_keep_default_dir(XVT_DIR_LOAD load, XVT_DIR_SAVE save) {
    memory().load = load;
    memory().save = save;
}

int16_t OPEN_FILE_DLG(S_FILESPEC* spec, const char* prompt) { return run_file_dialog(spec, prompt, false); }

int16_t SAVE_FILE_DLG(S_FILESPEC* spec, const char* prompt) { return run_file_dialog(spec, prompt, true); }

int16_t OPEN_DIR_DLG(FILE_DIR* dir, const char* prompt) {
    if (dir == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    QFileDialog dialog(xvt_detail::dialog_parent(), xvt_text(prompt));
    dialog.setOption(QFileDialog::DontUseNativeDialog, use_own_dialog());
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    FILE_DIR start;
    if (is_directory(dir->path))
        start = *dir;
    else
        GET_DEFAULT_DIR(&start);
    dialog.setDirectory(xvt_path_text(start.path));
    fit_columns(&dialog);
    xvt_modal info;
    info.kind = xvt_modal_kind::open_folder;
    info.title = dialog.windowTitle();
    if (xvt_detail::run_modal(&dialog, info) != QDialog::Accepted) return 1;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return 1;
    dir->path = xvt_path_bytes(QFileInfo(chosen.first()).absoluteFilePath());
    return 2;
}

bool DIR_TO_STR(const FILE_DIR* dir, char* buffer, int size) {
    if (dir == nullptr || buffer == nullptr || size <= 0) return false;
    if (dir->path.size() + 1 > static_cast<std::size_t>(size)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, dir->path.c_str(), dir->path.size() + 1);
    return true;
}

// SAVE_DIR and RESTORE_DIR pair up like brackets, so nested pairs each get
// their own directory back.
void SAVE_DIR() { saved_dirs().push_back(current_dir()); }

bool CHG_DIR(const FILE_DIR* dir) {
    if (dir == nullptr || dir->path.empty()) return false;
    return ::chdir(dir->path.c_str()) == 0;
}

void RESTORE_DIR() {
    if (saved_dirs().empty()) return;
    std::string dir = saved_dirs().back();
    saved_dirs().pop_back();
    if (!dir.empty()) (void)::chdir(dir.c_str());
}
