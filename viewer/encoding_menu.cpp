/*
 * Settles the code page a file is opened in and builds the menu that changes it. Opening goes
 * through code_page_for, which takes the first answer among the list kept in QSettings, a guess
 * from the document's bytes, and the profile's setting. The menu only hands a pick to the caller's
 * choose, so the pick is kept for the next opening only if remember_code_page is called with it.
 */
#include "viewer/encoding_menu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStringList>

#include "bytes/code_pages.h"
#include "platform/profile.h"
#include "viewer/card_text.h"
#include "viewer/code_page_guess.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("encoding_menu", text); }

const char* const CODE_PAGES_KEY = "file_code_pages";

// As many files as a user opens over a long time; the oldest are forgotten.
constexpr qsizetype MAX_REMEMBERED = 500;

// Each entry is "page path", the most recently chosen first.
QStringList remembered() { return QSettings().value(CODE_PAGES_KEY).toStringList(); }

// The path starts after the first space, so its own spaces survive: "1251 /home/a b" holds the
// path "/home/a b". The comparison is exact, letter case included.
qsizetype entry_of(const QStringList& entries, const QString& path) {
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const qsizetype space = entries[k].indexOf(' ');
        if (space > 0 && QStringView(entries[k]).mid(space + 1) == path) return k;
    }
    return -1;
}

}  // namespace

uint16_t setting_code_page() {
    const int page = GetProfileInt("tavrin", "CodePage", CODE_PAGE_WINDOWS_1252);
    // The range is tested before the cast, which would otherwise turn 66787 into 1251.
    return page > 0 && page <= 0xFFFF && cardfile_code_page_known(uint16_t(page)) ? uint16_t(page)
                                                                                  : CODE_PAGE_WINDOWS_1252;
}

uint16_t remembered_code_page(const QString& path) {
    const QStringList entries = remembered();
    const qsizetype at = entry_of(entries, path);
    if (at < 0) return 0;
    const uint page = entries[at].section(' ', 0, 0).toUInt();
    // Text that is no number reads as 0, so a damaged entry counts as none and code_page_for goes
    // on to the guess.
    return page <= 0xFFFF && cardfile_code_page_known(uint16_t(page)) ? uint16_t(page) : 0;
}

void remember_code_page(const QString& path, uint16_t code_page) {
    if (path.isEmpty()) return;
    const QStringList before = remembered();
    QStringList entries = before;
    const qsizetype at = entry_of(entries, path);
    if (at >= 0) entries.removeAt(at);
    // The path goes in last, so that a %1 in a file name is not taken for a place to fill.
    entries.prepend(QString("%1 %2").arg(code_page).arg(path));
    while (entries.size() > MAX_REMEMBERED) entries.removeLast();
    // Equal lists mean the file was already in front with this page, and nothing is written.
    if (entries != before) QSettings().setValue(CODE_PAGES_KEY, entries);
}

uint16_t code_page_for(const QString& path, const cardfile_document& document, bool* guessed) {
    if (guessed) *guessed = false;
    if (const uint16_t page = remembered_code_page(path)) return page;
    if (const uint16_t page = guess_code_page(document)) {
        if (guessed) *guessed = true;
        return page;
    }
    return setting_code_page();
}

QMenu* add_encoding_menu(QMenuBar* bar, std::function<uint16_t()> current, std::function<void(uint16_t)> choose) {
    QMenu* menu = bar->addMenu(tr("E&ncoding"));
    menu->setObjectName("encoding");
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (size_t i = 0; i < CARDFILE_CODE_PAGE_COUNT; ++i) {
        const uint16_t page = CARDFILE_CODE_PAGES[i].id;
        QAction* a = menu->addAction(code_page_label(page));
        a->setCheckable(true);
        a->setData(int(page));
        group->addAction(a);
        // Qt emits triggered for the user's pick but not for setChecked, so ticking the current
        // page below does not call choose.
        QObject::connect(a, &QAction::triggered, menu, [choose, page] { choose(page); });
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [group, current] {
        const int page = current();
        for (QAction* a : group->actions()) a->setChecked(a->data().toInt() == page);
    });
    return menu;
}
