// VARIANT coercion as the parameter interface uses it.
#include <gtest/gtest.h>

#include "com/variant.h"

namespace {

// Only vt and the matching member are set. A string is allocated here and freed by VariantClear in
// the tests.
VARIANT make(VARTYPE vt, double number = 0, const char16_t* text = nullptr) {
  VARIANT v;
  v.vt = vt;
  switch (vt) {
    case VT_I4: v.lVal = static_cast<LONG>(number); break;
    case VT_R8: v.dblVal = number; break;
    case VT_BOOL: v.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_ERROR: v.scode = static_cast<SCODE>(number); break;
    case VT_BSTR: v.bstrVal = SysAllocString(text); break;
    default: break;
  }
  return v;
}

// Halves round to even: 2.5 → 2, 3.5 → 4, -2.5 → -2, and "+1.5" → 2. A true VT_BOOL becomes -1.
// Strings may have surrounding spaces, but trailing letters, an empty string and non-ASCII digits
// are refused. VT_ERROR converts to its code as VT_I4 but not to VT_BOOL.
TEST(Variant, CoercionsToIntegerAndBoolean) {
  struct Case {
    VARIANT source;
    VARTYPE target;
    HRESULT result;
    std::int32_t value;  // lVal, or boolVal for VT_BOOL
  } cases[] = {
      {make(VT_EMPTY), VT_I4, S_OK, 0},
      {make(VT_EMPTY), VT_BOOL, S_OK, VARIANT_FALSE},
      {make(VT_BOOL, 1), VT_I4, S_OK, -1},
      {make(VT_I4, 7), VT_BOOL, S_OK, VARIANT_TRUE},
      {make(VT_R8, 2.5), VT_I4, S_OK, 2},
      {make(VT_R8, 3.5), VT_I4, S_OK, 4},
      {make(VT_R8, -2.5), VT_I4, S_OK, -2},
      {make(VT_R8, 3e10), VT_I4, DISP_E_OVERFLOW, 0},
      {make(VT_R8, 0.25), VT_BOOL, S_OK, VARIANT_TRUE},
      {make(VT_BSTR, 0, u" -12 "), VT_I4, S_OK, -12},
      {make(VT_BSTR, 0, u"+1.5"), VT_I4, S_OK, 2},
      {make(VT_BSTR, 0, u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {make(VT_BSTR, 0, u""), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {make(VT_BSTR, 0, u"\u0661"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {make(VT_BSTR, 0, u"99999999999"), VT_I4, DISP_E_OVERFLOW, 0},
      {make(VT_BSTR, 0, u"TRUE"), VT_BOOL, S_OK, VARIANT_TRUE},
      {make(VT_BSTR, 0, u"0"), VT_BOOL, S_OK, VARIANT_FALSE},
      {make(VT_BSTR, 0, u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, 0},
      {make(VT_ERROR, 9), VT_I4, S_OK, 9},
      {make(VT_ERROR, 9), VT_BOOL, DISP_E_TYPEMISMATCH, 0},
      {make(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, 0},
  };
  for (auto& c : cases) {
    // The destination is preset to 12345, so a failed conversion can be shown to leave it
    // untouched.
    VARIANT out = make(VT_I4, 12345);
    EXPECT_EQ(VariantChangeType(&out, &c.source, 0, c.target), c.result) << c.source.vt << "->" << c.target;
    if (c.result == S_OK) {
      EXPECT_EQ(out.vt, c.target);
      EXPECT_EQ(c.target == VT_BOOL ? out.boolVal : out.lVal, c.value) << c.source.vt;
    } else {
      EXPECT_EQ(out.vt, VT_I4) << "left as it was";
      EXPECT_EQ(out.lVal, 12345);
    }
    VariantClear(&c.source);
  }
}

TEST(Variant, TextAndInPlaceConversions) {
  VARIANT v = make(VT_BOOL, 1);
  VARIANT text;
  ASSERT_EQ(VariantChangeType(&text, &v, 0, VT_BSTR), S_OK);
  // Without a flag, true is written as its number, -1.
  EXPECT_EQ(std::u16string(text.bstrVal), u"-1");
  VariantClear(&text);
  // VARIANT_ALPHABOOL writes the word instead, and its BSTR length is the 4 characters.
  ASSERT_EQ(VariantChangeType(&text, &v, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(text.bstrVal), u"True");
  EXPECT_EQ(SysStringLen(text.bstrVal), 4u);
  // In place: the string is freed and replaced by the number.
  VARIANT same = make(VT_BSTR, 0, u"41");
  // Source and destination are the same VARIANT: the string is freed and replaced by the number.
  ASSERT_EQ(VariantChangeType(&same, &same, 0, VT_I4), S_OK);
  EXPECT_EQ(same.vt, VT_I4);
  EXPECT_EQ(same.lVal, 41);
  VARIANT copy;
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  // VariantCopy duplicates the string rather than sharing the pointer.
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"True");
  VariantClear(&copy);
  VariantClear(&text);
  // VariantClear leaves the VARIANT as VT_EMPTY.
  EXPECT_EQ(text.vt, VT_EMPTY);
  VARIANT real = make(VT_R8, 0.1);
  ASSERT_EQ(VariantChangeType(&text, &real, 0, VT_BSTR), S_OK);
  // 0.1 is written in its short form, not with every binary digit.
  EXPECT_EQ(std::u16string(text.bstrVal), u"0.1");
  VariantClear(&text);
}

}  // namespace
