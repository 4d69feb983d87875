// tavrin-gallery [--dark] OUTDIR: renders the whole interface to PNG files, so that
// anyone can see every dialog and menu at once. It runs the real toolkit:
// the task window comes from REAL_XVT_SYSTEM with the program's menu bar,
// and every dialog from CREATE_RES_DIALOG, filled with what the program
// shows in it on a first start. overview.png holds them all on one sheet.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/play/script_player.h"
#include "resources/dialogs/dialogs.h"
#include "resources/menu_bar.h"
#include "resources/resources.h"
#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"

namespace {

QString out_dir;
int failures = 0;
std::vector<QPixmap> pictures;  // every picture saved, for the overview

void settle() {
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
}

void save(const QPixmap& picture, const QString& name) {
    const QString path = QDir(out_dir).filePath(name);
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "tavrin-gallery: cannot write %s\n", qUtf8Printable(path));
        ++failures;
        return;
    }
    std::printf("%s\n", qUtf8Printable(path));
    pictures.push_back(picture);
}

// Pictures are laid out in the desktop's own units and drawn at its pixel
// density, so that on a high-density screen they keep their proportions.
QSize logical_size(const QPixmap& picture) { return picture.deviceIndependentSize().toSize(); }

QPixmap blank_picture(const QSize& logical, qreal ratio) {
    QPixmap picture(logical * ratio);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// All pictures on one sheet, in rows, in the order in which they were made.
void save_overview() {
    constexpr int gap = 16;
    constexpr int sheet_width = 1800;
    std::vector<QRect> places;
    QPoint next(gap, gap);
    int row_height = 0;
    int width = 0;
    qreal ratio = 1;
    for (const QPixmap& picture : pictures) {
        const QSize size = logical_size(picture);
        if (next.x() > gap && next.x() + size.width() > sheet_width) {
            next = QPoint(gap, next.y() + row_height + gap);
            row_height = 0;
        }
        places.emplace_back(next, size);
        width = std::max(width, next.x() + size.width() + gap);
        row_height = std::max(row_height, size.height());
        next.rx() += size.width() + gap;
        ratio = std::max(ratio, picture.devicePixelRatio());
    }
    QPixmap sheet = blank_picture(QSize(width, next.y() + row_height + gap), ratio);
    sheet.fill(QColor(0xc8, 0xcb, 0xd0));
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < pictures.size(); ++i) painter.drawPixmap(places[i].topLeft(), pictures[i]);
    painter.end();
    save(sheet, QStringLiteral("overview.png"));
}

// A menu text as a file name: "&Merge/Extract" gives "merge_extract".
QString file_name_of(QString text) {
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.remove(QStringLiteral("..."));
    return text.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// ---- Dialogs -------------------------------------------------------------

// grab() shows the client area only; a plain title bar above it shows the
// caption, which belongs to what is being checked. The client area starts
// at client_origin in the picture.
constexpr int border = 1;

int caption_height(const QWidget* window) { return QFontMetrics(window->font()).height() + 12; }

QPoint client_origin(const QWidget* window) { return {border, border + caption_height(window)}; }

QPixmap with_caption(QWidget* window, const QPixmap& client) {
    const int bar = caption_height(window);
    const QSize inside = logical_size(client);
    QPixmap framed = blank_picture(QSize(inside.width() + 2 * border, inside.height() + bar + 2 * border),
                                   client.devicePixelRatio());
    framed.fill(QColor(0x5a, 0x5e, 0x66));
    QPainter painter(&framed);
    painter.fillRect(border, border, inside.width(), bar, QColor(0x2f, 0x34, 0x3f));
    QFont bold = window->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(QRect(border + 10, border, inside.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft,
                     window->windowTitle());
    painter.drawPixmap(client_origin(window), client);
    return framed;
}

QPixmap with_caption(QWidget* window) { return with_caption(window, window->grab()); }

int32_t dialog_eh(WINDOW win, S_EVENT* event) {
    if (event->type == E_CLOSE) CLOSE_WINDOW(win);
    return 0;
}

WINDOW control(WINDOW dialog, int16_t id) { return GET_CTL_WINDOW(dialog, id); }

void check_radio(WINDOW dialog, int16_t id, int16_t first, int count) {
    std::vector<WINDOW> group;
    for (int i = 0; i < count; ++i) group.push_back(control(dialog, static_cast<int16_t>(first + i)));
    WIN_CHECK_RADIO_BUTTON(control(dialog, id), group.data(), count);
}

void check_boxes(WINDOW dialog, std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) WIN_CHECK_BOX(control(dialog, id), 1);
}

void fill_list(WINDOW dialog, int16_t id, std::initializer_list<const char*> items) {
    const WINDOW list = control(dialog, id);
    for (const char* item : items) WIN_LIST_ADD(list, -1, item);
}

// What each dialog shows when the program opens it with the settings of a
// first start, so that the pictures show real content at its real width.
void fill_as_on_first_start(WINDOW dialog, int16_t rid) {
    switch (rid) {
    case 1010: check_radio(dialog, 10, 10, 6); break;
    case 1020:
        check_radio(dialog, 11, 10, 6);
        check_radio(dialog, 20, 20, 3);
        break;
    case 1460:
        check_radio(dialog, 10, 10, 3);
        check_radio(dialog, 13, 13, 3);
        check_boxes(dialog, {20});
        SET_TITLE(control(dialog, 21), "1");
        fill_list(dialog, 30,
                  {"M\xFCller, J\xFCrgen  |  +49 30 1234567 / juergen@example.de",
                   "Smith, Anna  |  555-0100 / 12 Main St / Springfield"});
        break;
    case 1101: SET_TITLE(control(dialog, 10), "1260"); break;
    case 1410:
        check_boxes(dialog, {11, 31});
        check_radio(dialog, 20, 20, 3);
        break;
    case 1430: SET_TITLE(control(dialog, 10), "9"); break;
    case 1440: check_radio(dialog, 11, 11, 2); break;
    case 1450:
        fill_list(dialog, 101, {"NAME", "PHONE", "ADDRESS", "CITY"});
        WIN_LIST_SET_SEL(control(dialog, 101), 0, 1);
        fill_list(dialog, 21, {"NAME"});
        fill_list(dialog, 22, {"PHONE", "ADDRESS", "CITY"});
        break;
    case 1500:
        check_boxes(dialog, {40});
        check_radio(dialog, 15, 15, 3);
        check_radio(dialog, 10, 10, 2);
        check_radio(dialog, 25, 25, 3);
        check_radio(dialog, 20, 20, 2);
        break;
    case 2000:
        SET_TITLE(control(dialog, 10), qUtf8Printable(QDir::homePath() + QLatin1Char('/')));
        check_boxes(dialog, {11});
        break;
    case 2010:
        SET_TITLE(control(dialog, 10), qUtf8Printable(QDir::homePath() + QStringLiteral("/Documents/letters/")));
        break;
    case 2100:
        fill_list(dialog, 101, {"*.*"});
        WIN_LIST_SET_SEL(control(dialog, 101), 0, 1);
        fill_list(dialog, 102, {"*.exe", "*.com", "*.obj", "*.sym"});
        WIN_LIST_SET_SEL(control(dialog, 102), 0, 1);
        // The default card layout: the name as title, drive and path on the
        // first line (no drive here), size, date and time on the second.
        check_boxes(dialog, {31 + 2, 31 + 6, 31 + 7, 31 + 15, 31 + 16, 31 + 17});
        fill_list(dialog, 21, {"file_name"});
        fill_list(dialog, 22, {"/path/", "    12345 01/01/92 12:00"});
        break;
    default: break;
    }
}

void render_dialogs() {
    for (const RESOURCE_DIALOG& resource : resource_dialogs()) {
        const QString name = QStringLiteral("dialog_%1_%2.png").arg(resource.rid).arg(QLatin1String(resource.purpose));
        const WINDOW dialog = CREATE_RES_DIALOG(WD_MODELESS, resource.rid, -1, dialog_eh, 0);
        QWidget* widget = xvt_widget(dialog);
        if (widget == nullptr) {
            std::fprintf(stderr, "tavrin-gallery: dialog %d cannot be created\n", resource.rid);
            ++failures;
            continue;
        }
        fill_as_on_first_start(dialog, resource.rid);
        widget->adjustSize();
        settle();
        save(with_caption(widget), name);
        CLOSE_WINDOW(dialog);
        settle();
    }
}

// ---- The toolkit's own windows --------------------------------------------

// The error box, the question box and the save dialog, each grabbed as it
// opens and then closed, as the program shows them.
QString toolkit_picture;

void grab_and_close(const xvt_modal& info) {
    auto* dialog = qobject_cast<QDialog*>(info.widget);
    if (dialog == nullptr || toolkit_picture.isEmpty()) return;
    const QString name = toolkit_picture;
    toolkit_picture.clear();
    QTimer::singleShot(0, dialog, [dialog, name] {
        if (qobject_cast<QFileDialog*>(dialog) == nullptr) dialog->adjustSize();
        settle();
        save(with_caption(dialog), name);
        dialog->reject();
    });
}

void render_toolkit_windows() {
    toolkit_picture = QStringLiteral("message_error.png");
    XVT_ERROR("Error reading Cardfile");
    toolkit_picture = QStringLiteral("message_question.png");
    xvt_ask_yes_no("Stop saving?\n40 cards will not be saved.");
    toolkit_picture = QStringLiteral("file_dialog_save.png");
    // A folder of Cardfiles of several sizes, so that the columns show
    // what they hold.
    QTemporaryDir folder;
    for (const auto& [file, size] : {std::pair{"addresses.crd", 12'345}, std::pair{"merged.crd", 1'234'567},
                                     std::pair{"merged2.crd", 98'765}, std::pair{"notes.txt", 2'048}}) {
        QFile out(folder.filePath(QLatin1String(file)));
        if (out.open(QIODevice::WriteOnly)) out.resize(size);
    }
    S_FILESPEC spec;
    spec.type = "crd";
    spec.dir.path = folder.path().toStdString();
    SAVE_FILE_DLG(&spec, "Output Cardfile");
    settle();
}

// ---- The task window and its menus --------------------------------------

// The task window with its open menus painted where they stand on screen.
QPixmap with_menus(QMainWindow* task, std::initializer_list<QMenu*> menus) {
    const QPixmap window = with_caption(task);
    const QPoint origin = task->mapToGlobal(QPoint(0, 0)) - client_origin(task);
    QRect area(QPoint(0, 0), logical_size(window));
    for (QMenu* menu : menus) area |= QRect(menu->pos() - origin, menu->size());
    QPixmap picture = blank_picture(area.size(), window.devicePixelRatio());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(-area.topLeft(), window);
    for (QMenu* menu : menus) painter.drawPixmap(menu->pos() - origin - area.topLeft(), menu->grab());
    return picture;
}

void render_task_window(QMainWindow* task) {
    xvt_set_status("1,300 cards saved in merged.crd and merged2.crd");
    settle();
    save(with_caption(task), QStringLiteral("task_window.png"));

    QMenuBar* bar = task->menuBar();
    int number = 0;
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr) continue;
        ++number;
        const QString base = QStringLiteral("menu_%1_%2").arg(number).arg(file_name_of(top->text()));
        bar->setActiveAction(top);
        if (!menu->isVisible()) menu->popup(bar->mapToGlobal(bar->actionGeometry(top).bottomLeft()));
        settle();
        save(with_menus(task, {menu}), base + QStringLiteral(".png"));

        for (QAction* item : menu->actions()) {
            QMenu* submenu = item->menu();
            if (submenu == nullptr) continue;
            menu->setActiveAction(item);
            submenu->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
            settle();
            save(with_menus(task, {menu, submenu}),
                 base + QLatin1Char('_') + file_name_of(item->text()) + QStringLiteral(".png"));
            submenu->hide();
        }
        menu->hide();
        settle();
    }
}

int32_t task_eh(WINDOW win, S_EVENT* event) {
    switch (event->type) {
    case E_UPDATE: CLEAR_WINDOW(win, xvt_window_color()); break;
    case E_CLOSE: CLOSE_WINDOW(win); break;
    default: break;
    }
    return 0;
}

// The offscreen platform says at every popup what it cannot do (raise a
// window, grab the keyboard); none of it matters for a picture.
void quiet_platform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    // --dark: as under a dark desktop theme.
    const bool dark = argc == 3 && std::strcmp(argv[1], "--dark") == 0;
    if (argc != 2 && !dark) {
        std::fprintf(stderr, "usage: tavrin-gallery [--dark] OUTDIR\n");
        return 2;
    }
    out_dir = QString::fromLocal8Bit(argv[argc - 1]);
    if (!QDir().mkpath(out_dir)) {
        std::fprintf(stderr, "tavrin-gallery: cannot create %s\n", argv[1]);
        return 1;
    }

    qInstallMessageHandler(quiet_platform);
    // The gallery's own application, which the toolkit then runs on, ends
    // with main and takes Qt's font caches with it.
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    if (dark) QApplication::setPalette(xvt_dark_palette());
    register_resources();
    xvt_hooks hooks;
    hooks.opened = grab_and_close;
    hooks.run_started = [](QMainWindow* task) {
        QTimer::singleShot(0, task, [task] {
            render_task_window(task);
            render_dialogs();
            render_toolkit_windows();
            save_overview();
            CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW));
        });
    };
    xvt_set_hooks(hooks);

    char name[] = "Tavrin";
    XVT_CONFIG config{MENU_BAR_RID, 0, name, name, name};
    REAL_XVT_SYSTEM(&config, task_eh, 0, qt_argc, argv);
    xvt_set_hooks(xvt_hooks{});
    return failures == 0 ? 0 : 1;
}
