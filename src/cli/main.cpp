/*
 * Hands the process arguments to Run and returns its result.
 */
#include "cli/cli.h"

int main(int argc, char** argv) {
    return trovana::cli::Run(argc, argv);
}
