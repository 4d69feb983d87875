// List boxes over QListWidget, and drop-down lists over QComboBox for the
// calls that a choice of one item needs (add, count, select, selection);
// items are texts in the Cardfile code page.
#include "toolkit/xvt_internal.h"

#include <QComboBox>
#include <QListWidget>

namespace {

QListWidget* list_of(WINDOW win) { return qobject_cast<QListWidget*>(xvt_detail::lookup(win)); }
QComboBox* combo_of(WINDOW win) { return qobject_cast<QComboBox*>(xvt_detail::lookup(win)); }

void insert_text(QListWidget* list, int index, const char* text) {
    QString item = xvt_text(text);
    if (index < 0 || index >= list->count())
        list->addItem(item);
    else
        list->insertItem(index, item);
}

}  // namespace

void WIN_LIST_ADD(WINDOW win, int index, const char* text) {
    if (QListWidget* list = list_of(win)) {
        insert_text(list, index, text);
    } else if (QComboBox* combo = combo_of(win)) {
        combo->insertItem(index < 0 || index >= combo->count() ? combo->count() : index, xvt_text(text));
    }
}

void WIN_LIST_ADD(WINDOW win, int index, SLIST items) {
    QListWidget* list = list_of(win);
    if (list == nullptr) return;
    for (SLIST_ELT elt = SLIST_FIRST(items); elt != nullptr; elt = SLIST_NEXT(items, elt)) {
        insert_text(list, index, SLIST_GET(items, elt, nullptr));
        if (index >= 0) ++index;  // keep the list's order
    }
}

void WIN_LIST_CLEAR(WINDOW win) {
    if (QListWidget* list = list_of(win)) list->clear();
}

void WIN_LIST_DELETE(WINDOW win, int index) {
    QListWidget* list = list_of(win);
    if (list == nullptr || index < 0 || index >= list->count()) return;
    delete list->takeItem(index);
}

int WIN_LIST_COUNT_ALL(WINDOW win) {
    if (QComboBox* combo = combo_of(win)) return combo->count();
    QListWidget* list = list_of(win);
    return list != nullptr ? list->count() : 0;
}

char* WIN_LIST_GET_ELT(WINDOW win, int index, char* buffer, int size) {
    QListWidget* list = list_of(win);
    if (list == nullptr || buffer == nullptr || size <= 0 || index < 0 || index >= list->count()) return nullptr;
    return xvt_detail::copy_cut(xvt_bytes(list->item(index)->text()), buffer, size);
}

int WIN_LIST_GET_SEL_INDEX(WINDOW win) {
    if (QComboBox* combo = combo_of(win)) return combo->currentIndex();
    QListWidget* list = list_of(win);
    if (list == nullptr) return -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) return i;
    return -1;
}

void WIN_LIST_SET_SEL(WINDOW win, int index, int flag) {
    if (QComboBox* combo = combo_of(win)) {
        if (flag != 0 && index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
        return;
    }
    QListWidget* list = list_of(win);
    if (list == nullptr || index < 0 || index >= list->count()) return;
    bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    if (flag != 0)
        list->setCurrentRow(index, single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
    else
        list->item(index)->setSelected(false);
}

SLIST WIN_LIST_GET_ALL(WINDOW win) {
    QListWidget* list = list_of(win);
    if (list == nullptr) return nullptr;
    SLIST items = SLIST_NEW();
    if (items == nullptr) return nullptr;
    for (int i = 0; i < list->count(); ++i) {
        if (SLIST_ADD(items, nullptr, xvt_bytes(list->item(i)->text()).c_str(), 0) == nullptr) {
            SLIST_DISPOSE(items);
            return nullptr;
        }
    }
    return items;
}
