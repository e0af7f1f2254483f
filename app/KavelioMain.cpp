// The program's one application object and the data section that every
// process started from this program file shares.
#include "KavelioApp.h"

// Section "ZOLMASTE": readable, writable and shared between the processes of
// one program file; -1 while no copy runs.
__attribute__((section("ZOLMASTE"), shared)) volatile LONG g_nInstanceCounter = -1;

CKavelioApp theApp;
