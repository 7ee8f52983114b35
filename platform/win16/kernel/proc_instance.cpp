// Procedure instances. On the platform, MakeProcInstance builds a thunk that loads the instance's
// data segment before calling the procedure. This host has no segments to load, so the procedure
// is its own instance and there is nothing to release; the program's code still makes and frees
// its instances as it must on the platform.
#include "win16.h"

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}

void FreeProcInstance(FARPROC) {}
