#include "resources/resources.h"

#include "resources/accelerators.h"
#include "resources/dialogs/dialogs.h"
#include "resources/menu_bar.h"
#include "resources/string_table.h"

void register_resources() {
    for (const RESOURCE_DIALOG& dialog : resource_dialogs()) {
        xvt_register_dialog(dialog.rid, dialog.setup);
    }
    xvt_register_menubar(MENU_BAR_RID, menu_bar_31000);
    xvt_register_accelerators(ACCELERATORS_RID, accelerators_9001);
    xvt_register_accelerators(DESKTOP_ACCELERATORS_RID, desktop_accelerators);
    xvt_register_strings(string_table);
}
