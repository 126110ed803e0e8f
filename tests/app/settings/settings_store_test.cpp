/*
 * Tests TSettingsStore, which loads TSettings from and saves it to an INI or native settings file
 * through QSettings, along with the recent-file history. The fixture writes and reads keys with a
 * QSettings of its own, acting as an outside editor of the same file. Load reads keys in a fixed
 * order and throws SettingsTypeError at the first value of the wrong type, leaving earlier keys
 * read and later fields untouched. Save throws SettingsWriteError when the file cannot be written.
 * SettingKeys() lists each key with a reference to its field, so all keys can be changed and
 * compared at once.
 */
#include "app/settings/ini_file_format.h"
#include "app/settings/settings_store.h"
#include "tests/support/full_file_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  // A path in the temporary directory, so each test starts without a settings file.
  QString IniFile() const { return dir_.filePath(QStringLiteral("xylomet.ini")); }

  // Writes raw values the way a user editing the file (or an older program) would leave them.
  void Put(const QString& key, const QVariant& value) {
    // Each QSettings here is destroyed on return, which writes its change to the file before the
    // store opens it.
    QSettings raw(IniFile(), QSettings::IniFormat);
    raw.setValue(key, value);
  }
  void Remove(const QString& key) {
    QSettings raw(IniFile(), QSettings::IniFormat);
    raw.remove(key);
  }
  QVariant Raw(const QString& key) const {
    QSettings raw(IniFile(), QSettings::IniFormat);
    return raw.value(key);
  }

  QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, CleanStartGivesDefaults) {
  TSettings s;
  // Load must write the default 254 over -1, not merely leave a field alone when its key is
  // missing.
  s.Velmor_MaxSpeed = -1;  // prove the load itself supplies the default
  TSettingsStore(IniFile()).Load(s);
  EXPECT_EQ(s.Left, 100);
  EXPECT_EQ(s.Top, 100);
  EXPECT_EQ(s.Width, 650);
  EXPECT_EQ(s.Height, 490);
  EXPECT_FALSE(s.Keypad_Visible);
  EXPECT_EQ(s.Keypad_Left, 150);
  EXPECT_EQ(s.Keypad_Top, 150);
  // Defaults of the seven Keys entries, which the file holds as Keys0 to Keys6.
  EXPECT_EQ(s.Keys, (std::array<int, 7>{75, 77, 72, 80, 73, 81, 29}));
  EXPECT_EQ(s.Velmor_C0Speed, 240);
  EXPECT_EQ(s.Velmor_C1Speed, 240);
  EXPECT_EQ(s.Velmor_C2Speed, 240);
  EXPECT_EQ(s.Velmor_MaxSpeed, 254);
  EXPECT_EQ(s.Quadrel_Waitstate, 15);
  EXPECT_EQ(s.Exposure, -5);
  EXPECT_EQ(s.FontName, QStringLiteral("Courier New"));
  EXPECT_EQ(s.PM_Width, 250);
  EXPECT_EQ(s.PM_Height, 300);
}

TEST_F(SettingsStoreTest, EveryKeySurvivesSaveAndLoad) {
  // Give every key a value different from its default, save, load into defaults, compare.
  TSettings changed;
  // Integers from 1001 upward, each distinct, booleans flipped and texts "Font N", so a key read
  // under another name, or not read at all, shows up.
  int n = 1000;
  for (const SettingKey& key : SettingKeys()) {
    std::visit(
        [&](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          if constexpr (std::is_same_v<T, int>) *field = ++n;
          else if constexpr (std::is_same_v<T, bool>) *field = !*field;
          else *field = QStringLiteral("Font %1").arg(++n);
        },
        key.ref(changed));
  }
  // Every key is saved, but only those marked readAtLoad are read back.
  TSettingsStore(IniFile()).Save(changed);

  TSettings loaded;
  TSettingsStore(IniFile()).Load(loaded);
  TSettings fresh;
  for (const SettingKey& key : SettingKeys()) {
    SCOPED_TRACE(key.name);
    // Keys written only at exit are never read back: the start-up value stays.
    const SettingRef expected = key.readAtLoad ? key.ref(changed) : key.ref(fresh);
    std::visit(
        [&](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          EXPECT_EQ(*field, *std::get<T*>(expected));
        },
        key.ref(loaded));
  }
}

TEST_F(SettingsStoreTest, KeysAreWrittenUnderTheirNamesBooleansAsNumbers) {
  TSettings s;
  s.Keypad_Visible = true;
  s.Quadrel_Direction = false;
  s.Keys[6] = 57;
  s.Quadrel_QuadMode = 1;
  TSettingsStore(IniFile()).Save(s);
  // Booleans are stored as "1" and "0", not as words.
  EXPECT_EQ(Raw("Keypad_Visible").toString(), "1");
  EXPECT_EQ(Raw("Quadrel_Direction").toString(), "0");
  EXPECT_EQ(Raw("Keys6").toString(), "57");
  EXPECT_EQ(Raw("Quadrel_QuadMode").toString(), "1");
  // PM_Visible and FontName were left at their defaults and are saved all the same.
  EXPECT_EQ(Raw("PM_Visible").toString(), "1");
  EXPECT_EQ(Raw("FontName").toString(), "Courier New");
}

TEST_F(SettingsStoreTest, WrongTypeStopsTheLoadAtThatKey) {
  Put("Top", 7);
  Put("Width", "wide");  // text where an integer belongs
  Put("Height", 9);
  TSettings s;
  // Load does not reset fields before reading, so a field past the failing key keeps whatever it
  // held.
  s.Height = -3;  // the initial value of a target after the failing key
  try {
    TSettingsStore(IniFile()).Load(s);
    FAIL() << "no error for a text in an integer key";
  } catch (const SettingsTypeError& e) {
    // The error names the key, and its text quotes it.
    EXPECT_EQ(e.Key(), QStringLiteral("Width"));
    EXPECT_STREQ(e.what(), "Invalid data type for 'Width'");
  }
  EXPECT_EQ(s.Top, 7);       // read before the failure
  EXPECT_EQ(s.Left, 100);    // missing, read before the failure: default
  EXPECT_EQ(s.Height, -3);   // never reached
}

TEST_F(SettingsStoreTest, ValuesAreReadByTheirKeysType) {
  struct Case {
    const char* key;
    QVariant stored;
    std::function<bool(const TSettings&)> check;
  };
  // For booleans, "1", "7" and "true" read as true, and "0" and "false" as false. Integers may
  // carry outer spaces, and a text key keeps digits as text.
  const Case cases[] = {
      {"Quadrel_Direction", "1", [](const TSettings& s) { return s.Quadrel_Direction; }},
      {"Quadrel_Direction", "0", [](const TSettings& s) { return !s.Quadrel_Direction; }},
      {"Quadrel_Direction", "7", [](const TSettings& s) { return s.Quadrel_Direction; }},
      {"Quadrel_Direction", "true", [](const TSettings& s) { return s.Quadrel_Direction; }},
      {"SaveImages", "false", [](const TSettings& s) { return !s.SaveImages; }},
      {"Exposure", " -12 ", [](const TSettings& s) { return s.Exposure == -12; }},
      {"FontName", "Arial, Bold", [](const TSettings& s) { return s.FontName == "Arial, Bold"; }},
      {"FontName", "123", [](const TSettings& s) { return s.FontName == "123"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored.toString().toStdString());
    // Starting from no file makes the stored key the only one.
    QFile::remove(IniFile());
    Put(c.key, c.stored);
    TSettings s;
    TSettingsStore(IniFile()).Load(s);
    EXPECT_TRUE(c.check(s));
  }
}

TEST_F(SettingsStoreTest, UnreadableValuesAreTypeErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"Quadrel_Integers", "yes"}, {"JPEGQuality", "90%"}, {"Keys3", ""}, {"Keys3", "1.5"}};
  for (const auto& [key, text] : cases) {
    SCOPED_TRACE(std::string(key) + "=" + text);
    QFile::remove(IniFile());
    Put(key, text);
    TSettings s;
    EXPECT_THROW(TSettingsStore(IniFile()).Load(s), SettingsTypeError);
  }
}

TEST_F(SettingsStoreTest, RemovingOneKeyRestoresOnlyItsDefault) {
  TSettings s;
  s.Velmor_MaxSpeed = 200;
  s.Velmor_C0Speed = 100;
  TSettingsStore(IniFile()).Save(s);
  Remove("Velmor_MaxSpeed");
  TSettings loaded;
  // The key is missing, so 17 must be replaced by the default rather than kept.
  loaded.Velmor_MaxSpeed = 17;
  TSettingsStore(IniFile()).Load(loaded);
  EXPECT_EQ(loaded.Velmor_MaxSpeed, 254);
  // A key still present in the file is read as saved.
  EXPECT_EQ(loaded.Velmor_C0Speed, 100);
}

TEST_F(SettingsStoreTest, HistoryKeepsFourNewestFirstAndDropsSurplus) {
  TSettingsStore store(IniFile());
  store.WriteHistory({"/a/1.xylm", "/a/2.xylm", "/a/3.xylm", "/a/4.xylm", "/a/5.xylm"});
  // Only the first four entries are kept, in the order given, and the fifth is dropped.
  EXPECT_EQ(store.ReadHistory(), (QStringList{"/a/1.xylm", "/a/2.xylm", "/a/3.xylm", "/a/4.xylm"}));
  // Each entry is stored under HistList as NameN, and also as FileN, as the later checks show.
  EXPECT_EQ(Raw("HistList/Name0").toString(), "/a/1.xylm");

  // Writing a shorter history removes the surplus keys of the longer one.
  store.WriteHistory({"/b/x.xylm"});
  EXPECT_EQ(TSettingsStore(IniFile()).ReadHistory(), QStringList{"/b/x.xylm"});
  EXPECT_FALSE(Raw("HistList/File1").isValid());
  EXPECT_FALSE(Raw("HistList/Name3").isValid());
}

TEST_F(SettingsStoreTest, HistoryAndSettingsLiveSideBySide) {
  TSettingsStore store(IniFile());
  store.WriteHistory({"/p/one.xylm"});
  TSettings s;
  s.Top = 33;
  store.Save(s);
  TSettings loaded;
  store.Load(loaded);
  EXPECT_EQ(loaded.Top, 33);
  EXPECT_EQ(store.ReadHistory(), QStringList{"/p/one.xylm"});
}

TEST_F(SettingsStoreTest, NativeStoreIsTheUsersTalmericXylometFile) {
  // Redirects user-scope native settings into the temporary directory, so the default store writes
  // there.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  TSettingsStore store;
  // The default store's file sits under that directory, at the relative path shown.
  EXPECT_EQ(store.Location(), dir_.filePath(QStringLiteral("TALMERIC/XYLOMET.conf")));
  TSettings s;
  s.JPEGQuality = 55;
  store.Save(s);
  TSettings loaded;
  TSettingsStore().Load(loaded);
  EXPECT_EQ(loaded.JPEGQuality, 55);
}

TEST_F(SettingsStoreTest, FailedWriteIsReported) {
  // A folder in place of the file: the store cannot be written.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("xylomet.ini")));
  TSettingsStore store(IniFile());
  // Save throws rather than failing silently.
  EXPECT_THROW(store.Save(TSettings{}), SettingsWriteError);
}

TEST(SettingsStore, FullDiskKeepsTheOldSettingsAndSaysWhy) {
  // FullFileSystem gives a file system that can be made full, and Kind names it in the trace.
  FullFileSystem fs;
  SCOPED_TRACE(fs.Kind());
  const QString path = fs.FilePath(QStringLiteral("xylomet.conf"));
  TSettings saved;
  saved.JPEGQuality = 55;
  TSettingsStore(path).Save(saved);
  {
    // While this object lives, writes fail for lack of space.
    FullFileSystem::Full full(fs);
    TSettings changed;
    changed.JPEGQuality = 66;
    TSettingsStore store(path);
    try {
      store.Save(changed);
      FAIL() << "a save on a full disk reported success";
    } catch (const SettingsWriteError& e) {
      // The message gives the path in quotes, then the cause FullFileSystem reports.
      EXPECT_EQ(std::string(e.what()),
                QStringLiteral("Cannot write the settings to \"%1\". %2").arg(path, fs.Cause()).toStdString());
    }
  }
  // The file itself: this process's QSettings still holds the change as pending.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // ParseIniText reads the file's bytes directly, so the check sees only what reached the file.
  EXPECT_EQ(ParseIniText(file.readAll()).value(QStringLiteral("JPEGQuality")).toString(), "55");
}

// Texts the INI escapes must carry: separators, quotes, outer spaces, control characters,
// characters outside ASCII and outside the Basic Multilingual Plane.
TEST(SettingsStore, TextsSurviveTheIniFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("xylomet.conf"));
  // Leading and trailing spaces, ",", ";", "=", quotes, a backslash, a leading "@", a tab, CR and
  // LF, a control character, a character outside ASCII and one outside the Basic Multilingual
  // Plane.
  const QStringList files = {QString::fromUtf8(" /m\xC3\xBCller/a, b; c=d \"q\" \\x.xylm "),
                             QString::fromUtf8("@home/\xF0\x9F\x8C\xB3\ttab\r\nline\x01" "1.xylm")};
  TSettingsStore(path).WriteHistory(files);
  // The store reads back exactly what it wrote.
  EXPECT_EQ(TSettingsStore(path).ReadHistory(), files);
  // Qt's own reader reads the same file alike.
  QSettings qt(path, QSettings::IniFormat);
  // Qt's IniFormat reader must see the same texts, so the store's escaping must agree with Qt's.
  EXPECT_EQ(qt.value(QStringLiteral("HistList/File0")).toString(), files[0]);
  EXPECT_EQ(qt.value(QStringLiteral("HistList/File1")).toString(), files[1]);
}

}  // namespace
