// The window table: 32-bit values for live widgets. A value is handed out
// once per process, so a value that outlived its window finds nothing.
#include "toolkit/xvt_internal.h"

#include <QVariant>

#include <unordered_map>

namespace xvt_detail {
namespace {

// xvt_window_of spells this name out again; the two must stay equal or no widget is recognised.
constexpr const char* window_property = "xvtWindow";

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::unordered_map<WINDOW, QPointer<QWidget>>& table() {
    static std::unordered_map<WINDOW, QPointer<QWidget>> windows;
    return windows;
}

// Starts at 1 because 0 means no window.
WINDOW next_value = 1;

}  // namespace

// Registering a widget again gives the value it already has.
WINDOW register_window(QWidget* widget) {
    if (widget == nullptr) return 0;
    WINDOW known = xvt_window_of(widget);
    if (known != 0) return known;
    WINDOW win = next_value++;
    if (next_value <= 0) next_value = 1;  // after two thousand million windows
    table()[win] = widget;
    widget->setProperty(window_property, QVariant::fromValue<qint32>(win));
    // Captures the value and not the widget, which is already being destroyed when this runs.
    // Erasing a value that was unregistered earlier does nothing.
    QObject::connect(widget, &QObject::destroyed, [win] { table().erase(win); });
    return win;
}

// The widget may live on, so its property is cleared as well as its entry.
void unregister_window(WINDOW win) {
    auto found = table().find(win);
    if (found == table().end()) return;
    if (found->second) found->second->setProperty(window_property, QVariant());
    table().erase(found);
}

void unregister_tree(QWidget* widget) {
    if (widget == nullptr) return;
    for (QWidget* child : widget->findChildren<QWidget*>()) unregister_window(xvt_window_of(child));
    unregister_window(xvt_window_of(widget));
}

QWidget* lookup(WINDOW win) {
    if (win == 0) return nullptr;
    auto found = table().find(win);
    if (found == table().end()) return nullptr;
    return found->second.data();
}

// next_value is left as it is, so values from before the clearing are not handed out again
// straight away.
void clear_windows() {
    for (auto& [win, widget] : table())
        if (widget) widget->setProperty(window_property, QVariant());
    table().clear();
}

}  // namespace xvt_detail

QWidget* xvt_widget(WINDOW win) { return xvt_detail::lookup(win); }

// The property alone is not believed: the table must lead from the value back to this same widget,
// else the answer is 0.
WINDOW xvt_window_of(QWidget* widget) {
    if (widget == nullptr) return 0;
    QVariant value = widget->property("xvtWindow");
    if (!value.isValid()) return 0;
    WINDOW win = value.value<qint32>();
    return xvt_detail::lookup(win) == widget ? win : 0;
}
