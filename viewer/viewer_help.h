// The viewer's own help topics, shown in Tavrin's help window from the help
// file installed beside the program's.
#pragma once

#include <cstdint>

class QDialogButtonBox;
class QMessageBox;

enum class viewer_topic : uint32_t {
    contents = 0,
    window = 1,
    editing = 2,
    find = 3,
    encoding = 4,
    pictures = 5,
    saving = 6,
    merge = 7,
    printing = 8,
};

// The file's name, found beside the program or in its share folder.
constexpr const char* VIEWER_HELP_FILE = "tavrin-cards.hlp";

// Shows the topic; a missing file or topic is said by the help window.
void show_viewer_help(viewer_topic topic);
// Gives the dialog's buttons a Help button that shows the topic, without
// closing the dialog.
void add_help_button(QDialogButtonBox* buttons, viewer_topic topic);
// The same for a question: its Help button leaves the question open.
void add_help_button(QMessageBox* box, viewer_topic topic);
