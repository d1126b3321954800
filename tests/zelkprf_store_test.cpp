// The registry export-format file and the store over it.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "zelkprfi.hpp"
#include "zelkprftest.hpp"
#include "zelkregf.hpp"

namespace {

// Header of the version 5.00 format, with the blank line that separates it from the first key.
const char kHeader[] = "Windows Registry Editor Version 5.00\n\n";

// Switches the process locale for one test.
class Locale {
 public:
  // ok() is false when the locale is not installed; the destructor always returns to C, not to
  // whatever was set before.
  explicit Locale(const char* name) : _ok(std::setlocale(LC_ALL, name) != nullptr) {}
  ~Locale() { std::setlocale(LC_ALL, "C"); }
  bool ok() const { return _ok; }

 private:
  bool _ok;
};

// Follows the names from the top key downward and gives nullptr at the first one not found;
// FindSubkey matches in any case, as the lower-case paths below show.
const ZelRegKey* Path(const ZelRegistryFile& f, std::initializer_list<const char*> names) {
  const ZelRegKey* k = &f.Top();
  for (const char* n : names) {
    if (!(k = k->FindSubkey(n))) return nullptr;
  }
  return k;
}

TEST(ZelRegistryFile, ParsesTypedValuesContinuationsAndRemovals) {
  ZelRegistryFile f;
  ZelRegParseError err;
  // One file exercises comments, CRLF ends, escaped backslashes and quotes, the default value @,
  // blanks around a name and =, hex lists continued with a backslash, =- to delete a value, and
  // [-key] to delete a key with all its subkeys; values after a deleted key are dropped.
  ASSERT_TRUE(f.Parse(std::string(kHeader) +
                          "; a comment\n"
                          "[HKEY_LOCAL_MACHINE\\Soft\\App]\r\n"
                          "\"Path\"=\"C:\\\\dir \\\"q\\\"\"\n"
                          "@=\"default\"\n"
                          "  \"Num\" = dword:0000002A  \n"
                          "\"Bin\"=hex:01,02,\\\n"
                          "   03 , ff\n"
                          "\"Gone\"=\"x\"\n"
                          "\"gone\"=-\n"
                          "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
                          "[HKEY_LOCAL_MACHINE\\Soft\\Old\\Sub]\n"
                          "\"x\"=\"y\"\n"
                          "[-HKEY_LOCAL_MACHINE\\Soft\\Old]\n"
                          "\"ignored\"=\"below a removed key\"\n",
                      &err))
      << err.line << ": " << err.reason;
  const ZelRegKey* app = Path(f, {"hkey_local_machine", "SOFT", "app"});
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->name, "App");   // stored case kept
  // Path, @, Num, Bin and Qword remain; Gone was deleted by the =- line for gone, so deletion
  // ignores case.
  ASSERT_EQ(app->values.size(), 5u);
  // Strings are stored with their terminating NUL, 11 bytes here, and escapes are resolved.
  EXPECT_EQ(app->FindValue("path")->data, std::string("C:\\dir \"q\"\0", 11));
  EXPECT_EQ(app->FindValue("")->data, std::string("default\0", 8));
  EXPECT_EQ(app->FindValue("num")->type, ZEL_REG_DWORD);
  // A dword is stored as four little-endian bytes, 0x2A first.
  EXPECT_EQ(app->FindValue("num")->data, std::string("\x2a\0\0\0", 4));
  EXPECT_EQ(app->FindValue("Bin")->data, "\x01\x02\x03\xff");
  EXPECT_EQ(app->FindValue("Bin")->type, ZEL_REG_BINARY);
  EXPECT_EQ(app->FindValue("Gone"), nullptr);
  // The hex(b) type keeps its number as the value type.
  EXPECT_EQ(app->FindValue("Qword")->type, 0xbu);
  EXPECT_EQ(Path(f, {"HKEY_LOCAL_MACHINE", "Soft", "Old"}), nullptr);
}

TEST(ZelRegistryFile, FormatParsesBackToTheSameFile) {
  // A round trip: Format must escape the backslash and quote again, keep dword ffffffff, wrap the
  // 33-byte hex list, write the empty key, and not write section A, which A\\B only implies.
  const std::string text = std::string(kHeader) +
                           "[HKEY_LOCAL_MACHINE\\A\\B]\n"
                           "\"S\"=\"a \\\\ \\\" b\"\n"
                           "@=dword:ffffffff\n"
                           "\"M\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
                           "\"Long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,"
                           "16,17,18,19,1a,1b,1c,1d,1e,1f,20\n"
                           "[HKEY_LOCAL_MACHINE\\A\\Empty]\n";
  ZelRegistryFile f;
  ASSERT_TRUE(f.Parse(text, nullptr));
  std::string once = f.Format();
  EXPECT_NE(once.find("\"S\"=\"a \\\\ \\\" b\"\n"), std::string::npos) << once;
  EXPECT_NE(once.find("@=dword:ffffffff\n"), std::string::npos) << once;
  EXPECT_NE(once.find(",\\\n  "), std::string::npos) << "long hex lists wrap: " << once;
  EXPECT_NE(once.find("[HKEY_LOCAL_MACHINE\\A\\Empty]"), std::string::npos) << once;
  EXPECT_EQ(once.find("[HKEY_LOCAL_MACHINE\\A]"), std::string::npos) << "implied key written";
  ZelRegistryFile g;
  ASSERT_TRUE(g.Parse(once, nullptr));
  // The second pass must give the very same text as the first.
  EXPECT_EQ(g.Format(), once);

  ZelRegistryFile r4;
  ASSERT_TRUE(r4.Parse("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"M\"=hex(7):61,00,00\n", nullptr));
  EXPECT_FALSE(r4.Wide());
  // A REGEDIT4 file keeps its header and is written with a blank line after the header and after
  // the last key.
  EXPECT_EQ(r4.Format(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"M\"=hex(7):61,00,00\n\n");
}

TEST(ZelRegistryFile, MalformedTextNamesItsLine) {
  static const char kNulInText[] = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\0b\"\n";
  // Each text must fail on the given line with a reason; the UTF-16LE case shows that lines are
  // counted in the decoded text.
  const std::pair<std::string, unsigned> cases[] = {
      {"[HKEY_LOCAL_MACHINE\\A]\n", 1},                       // no header
      {std::string("\xFF\xFER\0E\0G\0E\0D\0I\0T\0""4\0\n\0[\0\n\0", 24), 2},   // UTF-16LE
      {"REGEDIT4\n\"x\"=\"y\"\n", 2},                          // value before any key
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", 2},               // no closing bracket
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\\\A]\n", 2},            // empty key name
      {"REGEDIT4\n[]\n", 2},
      {"REGEDIT4\n[Software\\A]\n", 2},                        // not below a root
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"C:\\dir\"\n", 3},   // bad escape
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"open\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\" b\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\nx=\"a\"\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\" \"a\"\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:1g\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01 02\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(z):01\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=qword:01\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,\\\n02,\\\n", 4},   // continues past the end
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,\\ 02\n", 3},
      {std::string(kNulInText, sizeof kNulInText - 1), 3},
  };
  for (const auto& [text, line] : cases) {
    ZelRegistryFile f;
    ZelRegParseError err;
    EXPECT_FALSE(f.Parse(text, &err)) << text;
    EXPECT_EQ(err.line, line) << text << " -> " << err.reason;
    EXPECT_FALSE(err.reason.empty());
  }
  ZelRegistryFile empty;
  EXPECT_TRUE(empty.Parse(" \n\n", nullptr));   // an empty file is an empty registry
  EXPECT_TRUE(empty.Top().subkeys.empty());
}

TEST(ZelRegistryFile, WideStringsFollowTheCodePage) {
  Locale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  // In C.UTF-8, Bytes turns wide data into code-page bytes with one NUL at the end, and Assign
  // with wide set turns them back into the same UTF-16.
  ZelRegValue v;
  // "é" and U+1D11E (a surrogate pair) in UTF-16LE.
  v.type = ZEL_REG_EXPAND_SZ;
  v.wide = true;
  v.data = std::string("\xE9\x00\x34\xD8\x1E\xDD\x00\x00", 8);
  EXPECT_EQ(v.Bytes(), std::string("\xC3\xA9\xF0\x9D\x84\x9E\0", 7));

  ZelRegValue back;
  ASSERT_TRUE(back.Assign(ZEL_REG_EXPAND_SZ, v.Bytes(), true));
  EXPECT_TRUE(back.wide);
  EXPECT_EQ(back.data, v.data);
  // Assign fails when the bytes are not valid in the code page.
  EXPECT_FALSE(back.Assign(ZEL_REG_MULTI_SZ, "\xC3(", true));   // not UTF-8
  ASSERT_TRUE(back.Assign(ZEL_REG_SZ, std::string("plain\0", 6), true));
  // A single-line string that fits the quoted form is stored narrow even when wide is asked for.
  EXPECT_FALSE(back.wide);   // fits "name"="text"

  Locale latin1("en_US.ISO-8859-1");
  ASSERT_TRUE(latin1.ok());
  // In Latin-1 é has a one-byte form, while the surrogate pair becomes a single ?.
  EXPECT_EQ(v.Bytes(), std::string("\xE9?\0", 3));   // no Latin-1 form: "?"
}

TEST(ZelRegistryFile, DoubleByteTextKeepsItsSecondBytes) {
  Locale gbk("zh_CN.GBK");
  ASSERT_TRUE(gbk.ok());
  // 0x81 0x5C is one GBK character whose second byte is a backslash.
  const std::string ch = "\x81\x5C";
  ZelRegistryFile f;
  ZelRegParseError err;
  ASSERT_TRUE(f.Parse(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\" + ch + "K]\n\"" + ch +
                          "a\"=\"" + ch + "\"\n",
                      &err))
      << err.line << ": " << err.reason;
  // Case folding must leave the second byte alone: the key is found as ch plus k and the value as
  // ch plus A.
  const ZelRegKey* k = Path(f, {"HKEY_LOCAL_MACHINE", (ch + "k").c_str()});
  ASSERT_NE(k, nullptr);
  ASSERT_NE(k->FindValue(ch + "A"), nullptr);
  // The value keeps both bytes and its NUL; a 0x5C taken as an escape would have changed it.
  EXPECT_EQ(k->FindValue(ch + "A")->data, ch + std::string(1, '\0'));
  ZelRegistryFile g;
  ASSERT_TRUE(g.Parse(f.Format(), nullptr));
  // Formatting must write the second byte as it is, so that a reparse gives the same text.
  EXPECT_EQ(g.Format(), f.Format());
}

class StoreTest : public zeltest::RegistryTest {
 protected:
  // Returns 0 when the open fails, after recording the failure.
  ZelHKey Open(const char* path, unsigned long access = ZEL_KEY_READ) {
    ZelHKey h = 0;
    EXPECT_EQ(ZelRegOpenKeyEx(ZEL_HKEY_LOCAL_MACHINE, path, access, &h), 0) << path;
    return h;
  }
};

TEST_F(StoreTest, QueriesEnumeratesAndReportsSizes) {
  Write("[HKEY_LOCAL_MACHINE\\A\\B]\n\"Value\"=\"text\"\n\"Second\"=dword:7\n"
        "[HKEY_LOCAL_MACHINE\\A\\Longer]\n");
  // The handle starts non-zero to show that a failed open clears it; 2 is the code for a missing
  // key.
  ZelHKey missing = 1234;
  EXPECT_EQ(ZelRegOpenKeyEx(ZEL_HKEY_LOCAL_MACHINE, "A\\Nope", ZEL_KEY_READ, &missing), 2);
  EXPECT_EQ(missing, 0u);
  ZelHKey a = Open("a");
  unsigned long keys = 0, keyLen = 0, values = 9, valueLen = 9;
  // A has two subkeys, B and Longer, whose longest name has 6 characters, and no values of its
  // own.
  ASSERT_EQ(ZelRegQueryInfoKey(a, &keys, &keyLen, &values, &valueLen), 0);
  EXPECT_EQ(keys, 2u);
  EXPECT_EQ(keyLen, 6u);
  EXPECT_EQ(values, 0u);
  char name[8];
  unsigned long len = sizeof name;
  // The name length comes back without the NUL; index 1 is Longer.
  ASSERT_EQ(ZelRegEnumKeyEx(a, 1, name, &len), 0);
  EXPECT_STREQ(name, "Longer");
  EXPECT_EQ(len, 6u);
  len = 6;   // no room for the NUL
  EXPECT_EQ(ZelRegEnumKeyEx(a, 1, name, &len), ZEL_ERROR_MORE_DATA);
  len = sizeof name;
  EXPECT_EQ(ZelRegEnumKeyEx(a, 2, name, &len), ZEL_ERROR_NO_MORE_ITEMS);

  ZelHKey b = Open("A\\B");
  unsigned long type = 0, size = 0;
  // Names match in any case; a null data pointer asks only for type and size.
  ASSERT_EQ(ZelRegQueryValueEx(b, "VALUE", &type, nullptr, &size), 0);
  EXPECT_EQ(type, ZEL_REG_SZ);
  EXPECT_EQ(size, 5u);   // with its NUL
  unsigned char buf[5];
  size = 4;
  // Too small a buffer returns ZEL_ERROR_MORE_DATA and sets size to the 5 bytes needed, which the
  // next call then uses.
  EXPECT_EQ(ZelRegQueryValueEx(b, "Value", &type, buf, &size), ZEL_ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(ZelRegQueryValueEx(b, "Value", &type, buf, &size), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "text");
  EXPECT_EQ(ZelRegQueryValueEx(b, "None", &type, buf, &size), 2);
  // The key was opened with ZEL_KEY_READ only.
  EXPECT_EQ(ZelRegSetValueEx(b, "X", ZEL_REG_SZ, buf, 5), ZEL_ERROR_ACCESS_DENIED);   // read only

  EXPECT_EQ(ZelRegCloseKey(a), 0);
  // A closed handle and handle 0 are both rejected as invalid.
  EXPECT_EQ(ZelRegCloseKey(a), ZEL_ERROR_INVALID_HANDLE);
  EXPECT_EQ(ZelRegQueryValueEx(0, "Value", &type, nullptr, &size), ZEL_ERROR_INVALID_HANDLE);
  EXPECT_EQ(ZelRegCloseKey(b), 0);
}

TEST_F(StoreTest, ChangesAreWrittenBackWholeAndAtomically) {
  // The comment in this file is not written back; the rewrite is checked only for content, mode
  // and leftovers.
  Write("; kept only as content, comments are not\n"
        "[HKEY_LOCAL_MACHINE\\Keep]\n\"Other\"=hex(2):41,00,00,00\n");
  // The mode set here must survive the rewrite.
  std::filesystem::permissions(File(), std::filesystem::perms(0640));
  ZelHKey h = 0;
  // Both New and Key are created; each change below is written to the file.
  ASSERT_EQ(ZelRegCreateKeyEx(ZEL_HKEY_LOCAL_MACHINE, "New\\Key", ZEL_KEY_READ_WRITE, &h), 0);
  const unsigned char dw[] = {0x2a, 0, 0, 0};
  ASSERT_EQ(ZelRegSetValueEx(h, "Count", ZEL_REG_DWORD, dw, 4), 0);
  ASSERT_EQ(ZelRegSetValueEx(h, "Lines", ZEL_REG_SZ,
                             reinterpret_cast<const unsigned char*>("a\nb"), 4),
            0);
  // Deleting a value that is not there gives the not-found code 2.
  ASSERT_EQ(ZelRegDeleteValue(h, "Nothing"), 2);
  ASSERT_EQ(ZelRegCloseKey(h), 0);

  std::string text = zeltest::ReadFile(File());
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Keep]\n\"Other\"=hex(2):41,00,00,00\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\New\\Key]\n\"Count\"=dword:0000002a\n"
                      "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"),
            std::string::npos) << text;
  EXPECT_EQ(std::filesystem::status(File()).permissions(), std::filesystem::perms(0640));
  int files = 0;
  // Only the registry file may remain in the folder; no temporary file from the rewrite may be
  // left behind.
  for (const auto& e : std::filesystem::directory_iterator(Tmp().path())) files += !e.is_directory();
  EXPECT_EQ(files, 1) << "a temporary file was left behind";

  // A new snapshot sees the change; the line break survives as UTF-16.
  ZelHKey again = Open("new\\key");
  unsigned char buf[8];
  unsigned long size = sizeof buf;
  ASSERT_EQ(ZelRegQueryValueEx(again, "lines", nullptr, buf, &size), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), std::string("a\nb\0", 4));
  ZelRegCloseKey(again);
}

TEST_F(StoreTest, FailedWriteLeavesTheRegistryUnchanged) {
  // The folder does not exist, so a new key cannot be written: the call fails and the handle stays
  // 0.
  UseFile(Tmp() / "no-such-folder" / "registry.reg");
  ZelHKey h = 0;
  EXPECT_EQ(ZelRegCreateKeyEx(ZEL_HKEY_LOCAL_MACHINE, "A", ZEL_KEY_READ_WRITE, &h),
            ZEL_ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(h, 0u);

  UseFile(Tmp() / "registry.reg");
  Write("[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"old\"\n");
  ASSERT_EQ(ZelRegOpenKeyEx(ZEL_HKEY_LOCAL_MACHINE, "A", ZEL_KEY_READ_WRITE, &h), 0);
  UseFile(Tmp() / "no-such-folder" / "registry.reg");   // the write goes nowhere
  EXPECT_EQ(ZelRegSetValueEx(h, "V", ZEL_REG_SZ, reinterpret_cast<const unsigned char*>("new"), 4),
            ZEL_ERROR_PATH_NOT_FOUND);
  unsigned char buf[8];
  unsigned long size = sizeof buf;
  ASSERT_EQ(ZelRegQueryValueEx(h, "V", nullptr, buf, &size), 0);
  // The failed write leaves the open key's value as it was.
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "old");
  ZelRegCloseKey(h);
}

}  // namespace
