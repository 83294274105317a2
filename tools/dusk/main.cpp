// dusk: the batch variants, picture conversion and reports, and archives.
#include "tools/dusk/cli.h"

int main(int argc, char** argv) {
  return dusk::cli::Run(dusk::cli::Program::kDusk, {argv, static_cast<std::size_t>(argc)});
}
