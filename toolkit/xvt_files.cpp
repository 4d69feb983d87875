// File dialogs and the current directory. Paths stay in the file system's
// own encoding; only the prompts are Windows-1252.
#include "toolkit/xvt_internal.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <climits>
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

// The save dialog asks itself before it replaces a file, with the toolkit's
// question box, so that a script sees the question as the user would.
class file_dialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        if (acceptMode() == AcceptSave) {
            QStringList chosen = selectedFiles();
            QFileInfo target(chosen.isEmpty() ? QString() : chosen.first());
            if (!chosen.isEmpty() && target.exists() && !target.isDir()) {
                QString question = tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName());
                if (!xvt_ask(windowTitle(), question)) return;
            }
        }
        QFileDialog::accept();
    }
};

void split_path(const QString& chosen, S_FILESPEC* spec) {
    QFileInfo info(chosen);
    spec->dir.path = xvt_path_bytes(info.absolutePath());
    spec->name = xvt_path_bytes(info.fileName());
}

int16_t run_file_dialog(S_FILESPEC* spec, const char* prompt, bool save) {
    if (spec == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    file_dialog dialog(xvt_detail::dialog_parent(), xvt_text(prompt));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);

    // 1. A filter on the type, in either case, beside one for all files.
    QStringList filters;
    if (!spec->type.empty()) {
        QString type = xvt_path_text(spec->type);
        filters << QObject::tr("%1 files (*.%2 *.%3)").arg(type.toUpper(), type.toLower(), type.toUpper());
    }
    filters << QObject::tr("All files (*)");
    dialog.setNameFilters(filters);

    if (save && spec->complete_type && !spec->type.empty()) dialog.setDefaultSuffix(xvt_path_text(spec->type));

    // 2. Start in the record's directory, proposing its name.
    if (!spec->dir.path.empty()) dialog.setDirectory(xvt_path_text(spec->dir.path));
    if (!spec->name.empty()) dialog.selectFile(xvt_path_text(spec->name));

    xvt_modal info;
    info.kind = save ? xvt_modal_kind::save_file : xvt_modal_kind::open_file;
    info.title = dialog.windowTitle();
    if (xvt_detail::run_modal(&dialog, info) != QDialog::Accepted) return 1;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return 1;
    split_path(chosen.first(), spec);
    return 2;
}

}  // namespace

void GET_DEFAULT_DIR(FILE_DIR* dir) {
    if (dir != nullptr) dir->path = current_dir();
}

int16_t OPEN_FILE_DLG(S_FILESPEC* spec, const char* prompt) { return run_file_dialog(spec, prompt, false); }

int16_t SAVE_FILE_DLG(S_FILESPEC* spec, const char* prompt) { return run_file_dialog(spec, prompt, true); }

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
