// Runs a message catalog and the console/log mirror in a process of its own.
//
//   zelkmsgprobe <catalog> <logfile> <step>...
//
// Opens the catalog (fill-missing), opens logfile for appending, builds the
// mirror over both and performs the steps in order:
//   N          message N without parameters
//   N=a[=b..]  message N with parameters a, b, ... (at most seven)
//   nl         a line end
//   echo0      console echo off;   echo1  on again
// A ZelOSException from the catalog is printed to standard output as
// "ZelOSException <service> <return code>" and ends the probe with 3.
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "zelkexc.hpp"
#include "zelkmsg.hpp"
#include "zelzmmsm.hpp"

namespace {

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = text.find(sep, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

void Perform(ZelMsgStreamMirror& mirror, const std::string& step) {
  if (step == "nl") return mirror.NewLine();
  if (step == "echo0" || step == "echo1") {
    mirror._bEchoConsole = step == "echo1";
    return;
  }
  std::vector<std::string> parts = Split(step, '=');
  ZelString p[7];
  for (std::size_t i = 1; i < parts.size() && i <= 7; ++i) p[i - 1] = parts[i].c_str();
  mirror.Message(std::strtoul(parts[0].c_str(), nullptr, 10), p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (argc < 3) {
    std::cerr << "usage: zelkmsgprobe <catalog> <logfile> <step>...\n";
    return 2;
  }
  try {
    ZelMessageCatalog catalog(argv[1], 1, 1);
    std::ofstream log(argv[2], std::ios::out | std::ios::app);
    ZelMsgStreamMirror mirror(&catalog, &log);
    for (int i = 3; i < argc; ++i) Perform(mirror, argv[i]);
  } catch (const ZelOSException& e) {
    std::cout << "ZelOSException " << e.ServiceName() << " " << e.ReturnCode() << "\n";
    return 3;
  }
  return 0;
}
