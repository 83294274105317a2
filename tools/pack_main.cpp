// dusk-pack: the dusk command's archive subcommands under their old name.
#include "tools/dusk/cli.h"

int main(int argc, char** argv) {
  return dusk::cli::Run(dusk::cli::Program::kDuskPack, {argv, static_cast<std::size_t>(argc)});
}
