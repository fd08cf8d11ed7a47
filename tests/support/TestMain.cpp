// In an object of its own (outside the unity batch), so that a program with a main() of its own,
// a benchmark, can link the harness.
#include "tests/support/TestSupport.h"

int main(int argc, char **argv) { return testing_support::runTests(argc, argv); }
