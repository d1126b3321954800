// zelzmsql: prints a statement collection of the migration to 3.4.0 as a SQL script
// that zelsql runs, with the schema owner and database name put in.
//   zelzmsql A|B|C OWNER [DBNAME]
// Each statement ends with a "/" line, which also closes the type body.
#include <cstdio>
#include <string>

#include "zelkstdf.hpp"
#include "zelzmcol.hpp"

int main(int argc, char** argv) {
  ZelOpenStandardFiles();
  if (argc < 3 || argc > 4 || std::string(argv[1]).size() != 1) {
    std::fprintf(stderr, "Usage: zelzmsql A|B|C OWNER [DBNAME]\n");
    return 2;
  }
  const char* const* texts = nullptr;
  int32_t count = 0;
  switch (argv[1][0]) {
    case 'A': texts = ZelMigCollectionA; count = ZEL_MIG_COLLECTION_A_COUNT; break;
    case 'B': texts = ZelMigCollectionB; count = ZEL_MIG_COLLECTION_B_COUNT; break;
    case 'C': texts = ZelMigCollectionC; count = ZEL_MIG_COLLECTION_C_COUNT; break;
    default:
      std::fprintf(stderr, "zelzmsql: no collection %s\n", argv[1]);
      return 2;
  }
  for (int32_t i = 0; i < count; ++i) {
    std::string text = ZelMigReplacePlaceholder(texts[i], "<OMBRASGPRE>", argv[2]);
    text = ZelMigReplacePlaceholder(text, "<OMBRADBNAM>", argc > 3 ? argv[3] : "");
    std::printf("%s\n/\n", text.c_str());
  }
  return 0;
}
