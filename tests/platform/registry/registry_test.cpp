#include "registry/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

using registry::Hive;
using registry::Result;
using registry::Value;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "registry_test_" + std::to_string(::getpid()) + ".txt";
    ::unlink(path_.c_str());
    registry::SetRegistryFile(path_);
  }
  void TearDown() override {
    registry::SetRegistryFile("");
    ::unlink(path_.c_str());
  }
  std::string path_;
};

TEST_F(Registry, ValuesKeysAndLetterCase) {
  EXPECT_FALSE(registry::GetValue(Hive::CurrentUser, "Software\\Lumetra", "Profiling"));
  EXPECT_NE(::access(path_.c_str(), F_OK), 0) << "reading creates no file";
  ASSERT_EQ(registry::SetValue(Hive::CurrentUser, "Software\\Lumetra", "Profiling", Value::Dword(3)), Result::Ok);
  EXPECT_EQ(registry::GetValue(Hive::CurrentUser, "SOFTWARE\\lumetra", "PROFILING")->AsDword(), 3u);
  EXPECT_FALSE(registry::GetValue(Hive::LocalMachine, "Software\\Lumetra", "Profiling")) << "hives are separate";
  EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, "Software"));
  EXPECT_EQ(registry::SubKeys(Hive::CurrentUser, "software"), std::vector<std::string>{"Lumetra"});

  ASSERT_EQ(registry::SetValue(Hive::ClassesRoot, "CLSID\\{X}\\InprocServer32", "", Value::String("/opt/Prism_YUV.ax")), Result::Ok);
  EXPECT_EQ(registry::GetValue(Hive::ClassesRoot, "CLSID\\{X}\\InprocServer32", "")->AsString(), "/opt/Prism_YUV.ax");
  EXPECT_EQ(registry::DeleteKey(Hive::ClassesRoot, "CLSID\\{X}"), Result::HasSubkeys);
  EXPECT_EQ(registry::DeleteKey(Hive::ClassesRoot, "CLSID\\{X}\\InprocServer32"), Result::Ok);
  EXPECT_EQ(registry::DeleteKey(Hive::ClassesRoot, "CLSID\\{X}"), Result::Ok);
  EXPECT_EQ(registry::DeleteKey(Hive::ClassesRoot, "CLSID\\{X}"), Result::NotFound);
  EXPECT_EQ(registry::DeleteValue(Hive::CurrentUser, "Software\\Lumetra", "Profiling"), Result::Ok);
  EXPECT_EQ(registry::DeleteValue(Hive::CurrentUser, "Software\\Lumetra", "Profiling"), Result::NotFound);
}

TEST_F(Registry, ValueShapesSurviveTheFile) {
  const std::string awkward = "tab\there\nnew line 100% ä€";
  ASSERT_EQ(registry::SetValue(Hive::CurrentUser, "Key\twith tab", awkward, Value::String(awkward)), Result::Ok);
  ASSERT_EQ(registry::SetValue(Hive::CurrentUser, "Key\twith tab", "bin", Value::Binary({0, 1, 0xFF})), Result::Ok);
  // Another reader of the same file (as the module in a host process is) sees the same.
  registry::SetRegistryFile("");
  ::setenv("XYLOMET_REGISTRY_FILE", path_.c_str(), 1);
  EXPECT_EQ(registry::GetValue(Hive::CurrentUser, "Key\twith tab", awkward)->AsString(), awkward);
  const auto bin = registry::GetValue(Hive::CurrentUser, "Key\twith tab", "bin");
  EXPECT_EQ(bin->type, registry::kBinary);
  EXPECT_EQ(bin->data, (std::vector<std::uint8_t>{0, 1, 0xFF}));
  EXPECT_FALSE(bin->AsDword()) << "three bytes are no 4-byte value";
  EXPECT_EQ(Value::String("A").data, (std::vector<std::uint8_t>{'A', 0, 0, 0})) << "UTF-16 with its terminator";
  ::unsetenv("XYLOMET_REGISTRY_FILE");
}

}  // namespace
