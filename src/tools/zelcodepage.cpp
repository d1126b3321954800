// zelcodepage: shows the code pages the kernel uses, or converts standard input.
//
//   zelcodepage                          local and console output code page
//   zelcodepage [-hidden] SOURCE TARGET  standard input from CCSID SOURCE to TARGET
//                                        (0 is the local code page; -hidden keeps the
//                                        text out of the trace)
//   zelcodepage -h | --help              the help text
// Exit codes: 0 done, 1 conversion failed, 2 usage.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "zelkcpc.hpp"
#include "zelkstdf.hpp"

namespace {

const char kUsage[] = "usage: zelcodepage [-h] [[-hidden] SOURCE TARGET]\n";

const char kHelp[] =
    "Shows the code pages the kernel uses, or converts standard input to standard output.\n"
    "\n"
    "  zelcodepage                          the local and the console output code page\n"
    "  zelcodepage [-hidden] SOURCE TARGET  convert standard input from CCSID SOURCE\n"
    "                                       to CCSID TARGET (0 is the local code page);\n"
    "                                       -hidden keeps the text out of the trace\n"
    "  zelcodepage -h | --help              print this text\n"
    "\n"
    "Exit codes: 0 done, 1 conversion failed (the reason on standard error), 2 bad usage.\n";

int Usage() {
  std::cerr << kUsage << "(zelcodepage -h prints the help)\n";
  return 2;
}

int Help() {
  std::cout << kUsage << "\n" << kHelp;
  return 0;
}

void ShowCodePage(const char* what, std::uint16_t ccsid) {
  std::cout << what << ": " << ccsid << " (" << ZelConverter::CodePageName(ccsid) << ")\n";
}

}  // namespace

int main(int argc, char** argv) {
  ZelOpenStandardFiles();
  std::setlocale(LC_ALL, "");
  if (argc == 1) {
    ShowCodePage("Local code page", ZelConverter::GetCurrentOSCodePage());
    ShowCodePage("Console output code page", ZelConverter::GetConsoleOutputCodePage());
    return 0;
  }
  if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) return Help();
  int arg = 1;
  const bool hidden = std::strcmp(argv[arg], "-hidden") == 0;
  if (hidden) ++arg;
  std::uint16_t source = 0;
  std::uint16_t target = 0;
  if (argc - arg != 2 || !ZelConverter::ParseCcsid(argv[arg], source) ||
      !ZelConverter::ParseCcsid(argv[arg + 1], target)) {
    return Usage();
  }
  ZelConverter::GetCurrentOSCodePage();
  const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  try {
    ZelConverter converter(source, target);
    ZelString output;
    const unsigned long length = converter.Convert(input.data(), input.size(), output, hidden);
    std::fwrite(static_cast<const char*>(output), 1, length, stdout);
  } catch (const ZelException& e) {
    std::cerr << e.FullText() << "\n";
    return 1;
  }
  return 0;
}
