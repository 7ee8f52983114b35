// rc: compiles the resource script and the module definition into C++ tables.
#include <iostream>

#include "rc_compiler.h"

int main(int argc, char** argv) { return rc::run(argc, argv, std::cerr); }
