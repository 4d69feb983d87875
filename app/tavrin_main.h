// The program's whole run, kept out of main() so that the scripted-run tool
// starts exactly the code that users start.
#pragma once

// 0 when the toolkit's run is over; 1 when libquarn could not be bound.
int tavrin_main(int argc, char** argv);
