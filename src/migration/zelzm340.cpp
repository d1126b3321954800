// zelzm340: migrates an Orvane runtime database to release 3.4.0. See zelzmdb.
#include <clocale>

#include "zelkstdf.hpp"
#include "zelzmdb.hpp"

int main(int argc, char** argv) {
  ZelOpenStandardFiles();
  std::setlocale(LC_ALL, "");
  return zelzmRunDriver(argc, argv);
}
