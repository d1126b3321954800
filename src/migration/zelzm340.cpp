// zelzm340: migrates an Orvane runtime database to release 3.4.0. See zelzmdb.
#include <clocale>

#include "zelzmdb.hpp"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  return zelzmRunDriver(argc, argv);
}
