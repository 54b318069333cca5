// alertwell: the program's entry point.
#include "app/Program.h"

int main(int argc, char** argv) { return alertwell::RunProgram(argc, argv, {}); }
