// The open and save dialogs, answered by the scripted user: a file chosen,
// cancelled, and the question before a file is replaced.
#include "test_dialogs.h"

#include "toolkit/xvt_qt.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

using namespace test_ui;

namespace {

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/xvt-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = std::filesystem::canonical(pattern).string();
        std::filesystem::create_directories(dir + "/data");
        FILE* f = std::fopen((dir + "/data/a.crd").c_str(), "wb");
        std::fputs("MGC", f);
        std::fclose(f);
        events.clear();
        commands.clear();
        commands[2] = [](WINDOW) { pick(false, "Pick"); };
        commands[3] = [](WINDOW) { pick(true, "Store"); };
        commands[4] = [](WINDOW) { pick(true, "Store", true); };
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static void pick(bool save, const char* prompt, bool complete_type = false) {
        S_FILESPEC spec;
        spec.type = "crd";
        spec.complete_type = complete_type;
        GET_DEFAULT_DIR(&spec.dir);
        int16_t result = save ? SAVE_FILE_DLG(&spec, prompt) : OPEN_FILE_DLG(&spec, prompt);
        events.push_back(std::to_string(result) + (result == 2 ? " " + spec.dir.path + " " + spec.name : ""));
    }

    std::string dir;
};

}  // namespace

TEST_F(FileDialogTest, ChosenAndCancelled) {
    std::string failure;
    EXPECT_TRUE(
        run_script("command 2\nopen \"Pick\" data/a.crd\ncommand 2\nopen \"Pick\" cancel\n"
                   "command 3\nsave \"Store\" data/new.crd\ncommand 3\nsave \"Store\" cancel\n",
                   &failure, dir))
        << failure;
    std::vector<std::string> results;
    for (const std::string& e : events)
        if (e[0] == '1' || e[0] == '2') results.push_back(e);
    EXPECT_EQ(results, (std::vector<std::string>{"2 " + dir + "/data a.crd", "1", "2 " + dir + "/data new.crd", "1"}));
}

// Directory and name come back in the file system's own bytes (UTF-8
// here), not as Windows-1252 texts.
TEST_F(FileDialogTest, ChosenPathsKeepTheFileSystemEncoding) {
    const std::string folder = "data/caf\xC3\xA9";
    std::filesystem::create_directories(dir + "/" + folder);
    FILE* f = std::fopen((dir + "/" + folder + "/n\xC3\xA9.crd").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string failure;
    EXPECT_TRUE(run_script("command 2\nopen \"Pick\" " + folder +
                               "/n\xC3\xA9.crd\n"
                               "command 3\nsave \"Store\" " +
                               folder + "/\xC3\xA9t\xC3\xA9.crd\n",
                           &failure, dir))
        << failure;
    EXPECT_TRUE(contains("2 " + dir + "/" + folder + " n\xC3\xA9.crd"));
    EXPECT_TRUE(contains("2 " + dir + "/" + folder + " \xC3\xA9t\xC3\xA9.crd"));
}

TEST_F(FileDialogTest, ReplaceIsAskedFirst) {
    std::string failure;
    EXPECT_TRUE(
        run_script("command 3\n"
                   "save \"Store\" data/a.crd\n"
                   "confirm \"a.crd already exists.\\nDo you want to replace it?\" no\n"
                   "save \"Store\" data/a.crd\n"
                   "confirm \"a.crd already exists.\\nDo you want to replace it?\" yes\n",
                   &failure, dir))
        << failure;
    EXPECT_TRUE(contains("2 " + dir + "/data a.crd"));
}

// A caller that completes bare names with the type has the question asked
// about the completed name; the others get the name exactly as typed.
TEST_F(FileDialogTest, BareNameIsCompletedBeforeTheQuestionWhenAsked) {
    std::string failure;
    EXPECT_TRUE(
        run_script("command 4\n"
                   "save \"Store\" data/a\n"
                   "confirm \"a.crd already exists.\\nDo you want to replace it?\" yes\n"
                   "command 3\n"
                   "save \"Store\" data/a\n",
                   &failure, dir))
        << failure;
    EXPECT_TRUE(contains("2 " + dir + "/data a.crd"));
    EXPECT_TRUE(contains("2 " + dir + "/data a"));
}

TEST_F(FileDialogTest, OpenOfAMissingFileFails) {
    std::string failure;
    EXPECT_FALSE(run_script("command 2\nopen \"Pick\" data/none.crd\n", &failure, dir));
    EXPECT_EQ(failure, "line 2: open \"Pick\" data/none.crd: there is no file " + dir + "/data/none.crd");
    EXPECT_TRUE(contains("1"));  // the dialog was closed for the program, as a cancel
}

TEST_F(FileDialogTest, UnansweredQuestionFails) {
    std::string failure;
    EXPECT_FALSE(run_script("command 3\nsave \"Store\" data/a.crd\n", &failure, dir));
    EXPECT_EQ(
        failure,
        "after the last step: the question \"a.crd already exists.\\nDo you want to replace it?\" appeared, which "
        "the script does not expect");
}

TEST_F(FileDialogTest, PromptIsTheTitleAndTheTypeAFilter) {
    QString title;
    QStringList filters;
    QString directory;
    xvt_hooks hooks;
    hooks.opened = [&](const xvt_modal& info) {
        auto* dialog = qobject_cast<QFileDialog*>(info.widget);
        if (dialog == nullptr) return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        directory = dialog->directory().absolutePath();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
    xvt_set_hooks(hooks);
    S_FILESPEC spec;
    spec.type = "crd";
    spec.dir.path = dir + "/data";
    EXPECT_EQ(OPEN_FILE_DLG(&spec,
                            "First \x93"
                            "Cardfile\x94"),
              1);
    xvt_set_hooks(xvt_hooks{});
    EXPECT_EQ(title, QString::fromUtf8("First \u201CCardfile\u201D"));
    EXPECT_EQ(filters, (QStringList{"CRD files (*.crd *.CRD)", "All files (*)"}));
    EXPECT_EQ(directory, QString::fromStdString(dir + "/data"));
}

// Showing a folder lists its files with their icons and types from their
// names: no file in it is opened, however many it holds.
TEST_F(FileDialogTest, ShowingAFolderOpensNoFileInIt) {
    const std::string folder = dir + "/data";
    for (const char* name : {"b.crd", "c.crd", "d.CRD", "notes", "list.txt", "odd.zz9"}) {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("MGC\x01\x00", f);
        std::fclose(f);
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);

    int files_listed = 0;
    int types_known = 0;
    xvt_hooks hooks;
    hooks.opened = [&](const xvt_modal& info) {
        auto* dialog = qobject_cast<QFileDialog*>(info.widget);
        if (dialog == nullptr) return;
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        dialog->selectNameFilter(dialog->nameFilters().last());  // all files
        // Until the list shows every file with its type, as a user sees it;
        // the bound only keeps a broken list from holding the test up.
        QElapsedTimer bound;
        bound.start();
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog,
                         [&files_listed, &types_known, folder, bound, dialog, model, poll] {
                             const QModelIndex parent = model->index(QString::fromStdString(folder));
                             files_listed = 0;
                             types_known = 0;
                             for (int row = 0; row < model->rowCount(parent); ++row) {
                                 const QModelIndex name = model->index(row, 0, parent);
                                 if (model->isDir(name)) continue;
                                 ++files_listed;
                                 model->data(name, Qt::DecorationRole);
                                 if (!model->data(model->index(row, 2, parent)).toString().isEmpty()) ++types_known;
                             }
                             if ((files_listed == 7 && types_known == 7) || bound.elapsed() > 20000) {
                                 poll->stop();
                                 dialog->grab();
                                 dialog->reject();
                             }
                         });
        poll->start(10);
    };
    xvt_set_hooks(hooks);
    S_FILESPEC spec;
    spec.type = "crd";
    spec.dir.path = folder;
    EXPECT_EQ(OPEN_FILE_DLG(&spec, "Pick"), 1);
    xvt_set_hooks(xvt_hooks{});
    EXPECT_EQ(files_listed, 7);
    EXPECT_EQ(types_known, 7);

    std::vector<std::string> opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            if (event->len > 0) opened.push_back(event->name);
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(opened, std::vector<std::string>{});
}
