// The program's resources: its dialogs, the menu bar, the accelerators and
// the string table, handed to the toolkit by id.
#pragma once

// Registers every resource with the toolkit. Called once, before the
// toolkit starts; libquarn then finds the program's dialogs by id as well.
void register_resources();
