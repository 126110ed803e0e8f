// Snapshot text through a parameter set of the test's own, with names that need escaping.
#include <gtest/gtest.h>

#include <map>

#include "grablib/grablib.h"
#include "grablib/parameter_ctrl.h"

namespace {

using namespace GrabLib;

// An in-memory parameter set keyed by name. Values above an entry's limit are refused, and
// Booleans are stored as 0 or 1. The dialog, save, restore and aux operations only return failure
// codes.
class ParameterSet final : public IParameterCtrl {
 public:
  struct Entry {
    std::u16string name;
    std::int32_t typeCode;
    std::int32_t value;
    std::int32_t limit;  // values above are refused
  };
  explicit ParameterSet(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  // Assumes the name exists, because it dereferences find's result without a check.
  std::int32_t value(const std::u16string& name) const { return find(name.c_str())->value; }

  std::int32_t getValue(const char16_t* name, VARIANT* v) override {
    const Entry* e = find(name);
    if (!e) return ParamNotFound;
    // The old content is cleared before vt is overwritten, so a string held in v is not leaked.
    VariantClear(v);
    v->vt = e->typeCode == ParamTypeBoolean ? VT_BOOL : VT_I4;
    if (e->typeCode == ParamTypeBoolean) v->boolVal = e->value ? VARIANT_TRUE : VARIANT_FALSE;
    else v->lVal = e->value;
    return ParamOk;
  }
  std::int32_t setValue(const char16_t* name, VARIANT* v) override {
    Entry* e = find(name);
    if (!e) return ParamNotFound;
    VARIANT n;
    // Any VARIANT that converts to VT_I4 is taken, so "true" or "5" arrive as numbers. Failed
    // conversion is ParamBadType; a value above the limit is ParamBadValue.
    if (FAILED(VariantChangeType(&n, v, 0, VT_I4))) return ParamBadType;
    if (n.lVal > e->limit) return ParamBadValue;
    e->value = e->typeCode == ParamTypeBoolean ? n.lVal != 0 : n.lVal;
    return ParamOk;
  }
  bool getParameterDesc(std::uint32_t index, ParameterDesc* desc) override {
    if (index >= entries_.size()) return false;
    *desc = ParameterDesc{};
    // The descriptor is zeroed first and at most 29 characters are copied, so the rest of the name
    // stays zero.
    entries_[index].name.copy(desc->name, 29);
    desc->typeCode = entries_[index].typeCode;
    return true;
  }
  void lock() override {}
  void unlock() override {}
  bool hasDialog() override { return false; }
  bool showDialog(HWND) override { return false; }
  std::int32_t auxOpA(const char16_t*, std::int32_t, std::int32_t) override { return ParamNotFound; }
  std::int32_t auxOpB(const char16_t*, std::int32_t) override { return ParamNotFound; }
  std::int32_t auxOpC(const char16_t*, std::int32_t, std::int32_t) override { return ParamNotFound; }
  std::int32_t saveParameters(char16_t**) override { return ParamNotFound; }
  std::int32_t restoreParameters(const char16_t*) override { return ParamBadType; }

 private:
  // Linear search for an exact name. The const_cast lets the const value() and the mutating
  // setValue share one lookup.
  Entry* find(const char16_t* name) const {
    for (const auto& e : entries_)
      if (e.name == name) return const_cast<Entry*>(&e);
    return nullptr;
  }
  std::vector<Entry> entries_;
};

TEST(Snapshot, EscapedNamesRoundTripAsPlainAscii) {
  ParameterSet set({{u"Gain=x", ParamTypeLong, -42, 100},
                    {u"50% \u00B0C\n", ParamTypeLong, 7, 100},
                    {u"On", ParamTypeBoolean, 1, 1}});
  std::string text = saveFrameFilterData(&set);
  // Each line is name=value. Inside names, '=' becomes %3D, '%' becomes %25, the degree sign
  // becomes its UTF-8 bytes %C2%B0 and the newline %0A, while the space stays. Booleans are
  // written as true.
  EXPECT_EQ(text, "Gain%3Dx=-42\n50%25 %C2%B0C%0A=7\nOn=true\n");
  ParameterSet other({{u"Gain=x", ParamTypeLong, 0, 100}, {u"50% \u00B0C\n", ParamTypeLong, 0, 100}, {u"On", ParamTypeBoolean, 0, 1}});
  EXPECT_TRUE(restoreFrameFilterData(&other, text.c_str()));
  EXPECT_EQ(other.value(u"Gain=x"), -42);
  EXPECT_EQ(other.value(u"50% \u00B0C\n"), 7);
  EXPECT_EQ(other.value(u"On"), 1);
}

TEST(Snapshot, MalformedTextSetsNothingAndARefusedValueIsReported) {
  ParameterSet set({{u"A", ParamTypeLong, 1, 10}, {u"B", ParamTypeBoolean, 0, 1}});
  // In order: a non-Boolean word, an unknown name, a bad escape, an empty value, trailing junk and
  // a last line without '='. In each case A keeps 1, so nothing is set when the text is malformed
  // anywhere.
  for (const char* bad : {"A=2\nB=yes\n", "A=2\nC=1\n", "A=2\n%ZZ=1\n", "A=\n", "A=1x\n", "A=2\nB"}) {
    EXPECT_FALSE(restoreFrameFilterData(&set, bad)) << bad;
    EXPECT_EQ(set.value(u"A"), 1) << bad;
  }
  // The text is well formed but A refuses 11. The call reports failure, yet B is still set.
  EXPECT_FALSE(restoreFrameFilterData(&set, "A=11\nB=true\n")) << "A refuses 11";
  EXPECT_EQ(set.value(u"A"), 1);
  EXPECT_EQ(set.value(u"B"), 1) << "the others are still set";
  // CR LF line ends and an empty first line are accepted.
  EXPECT_TRUE(restoreFrameFilterData(&set, "\r\nA=3\r\n"));
  EXPECT_EQ(set.value(u"A"), 3);
  // Empty text succeeds, null text fails. Saving null or an empty set gives empty text.
  EXPECT_TRUE(restoreFrameFilterData(&set, ""));
  EXPECT_FALSE(restoreFrameFilterData(&set, nullptr));
  EXPECT_EQ(saveFrameFilterData(nullptr), "");
  ParameterSet none({});
  EXPECT_EQ(saveFrameFilterData(&none), "");
}

}  // namespace
