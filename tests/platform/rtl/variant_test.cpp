#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace orv::rtl {
namespace {

TEST(Variant, EachConstructorGivesItsKind) {
  struct Case {
    Variant v;
    VarType type;
  };
  for (const Case& c :
       {Case{Variant(), varEmpty}, Case{Variant::Null(), varNull}, Case{Variant(true), varBoolean},
        Case{Variant(5), varInteger}, Case{Variant(std::int64_t{5}), varInt64}, Case{Variant(5LL), varInt64},
        Case{Variant(1.5), varDouble}, Case{Variant(1.5f), varSingle},
        Case{Variant(Currency::FromScaled(5)), varCurrency}, Case{Variant::FromDateTime(45351), varDate},
        Case{Variant("x"), varString}, Case{Variant(std::string("x")), varString},
        Case{Variant::FromSmallInt(3), varSmallInt}, Case{Variant::FromByte(3), varByte},
        Case{Variant::FromWord(3), varWord}, Case{Variant::FromShortInt(3), varShortInt},
        Case{Variant::FromLongWord(3), varLongWord}}) {
    EXPECT_EQ(c.v.Type(), c.type) << VarTypeName(c.type);
  }
}

TEST(Variant, NullAndEmptyAreDistinct) {
  EXPECT_TRUE(VarIsNull(Variant::Null()));
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_FALSE(VarIsEmpty(Variant::Null()));
  EXPECT_TRUE(VarIsNullOrEmpty(Variant()));
  EXPECT_TRUE(VarIsNullOrEmpty(Variant::Null()));
  EXPECT_FALSE(VarIsNullOrEmpty(Variant("")));
  EXPECT_FALSE(VarIsNullOrEmpty(Variant(0)));
  EXPECT_NE(Variant(), Variant::Null());
}

TEST(Variant, NullDoesNotConvertButEmptyReadsAsZero) {
  const Variant null = Variant::Null();
  EXPECT_THROW(null.AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(null.AsInt64(), EVariantTypeCastError);
  EXPECT_THROW(null.AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(null.AsCurrency(), EVariantTypeCastError);
  EXPECT_THROW(null.AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(null.AsDateTime(), EVariantTypeCastError);
  EXPECT_THROW(null.AsString(), EVariantTypeCastError);
  try {
    null.AsDouble();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Double)");
  }
  EXPECT_EQ(VarToStr(null), "");
  EXPECT_EQ(VarToStrDef(null, "-"), "-");
  const Variant empty;
  EXPECT_EQ(empty.AsInteger(), 0);
  EXPECT_EQ(empty.AsDouble(), 0);
  EXPECT_EQ(empty.AsString(), "");
  EXPECT_FALSE(empty.AsBoolean());
}

TEST(Variant, ToStringFollowsEachKindsTextRule) {
  const FormatSettings fs;
  const FormatSettings br = FormatSettings::Brazilian();
  TDateTime day = EncodeDate(2024, 3, 5);
  EXPECT_EQ(Variant(1234.5).AsString(fs), "1234.5");
  EXPECT_EQ(Variant(1234.5).AsString(br), "1234,5");
  EXPECT_EQ(Variant(0.1 + 0.2).AsString(fs), "0.3");
  EXPECT_EQ(Variant(1.1f).AsString(fs), "1.1");
  EXPECT_EQ(Variant(true).AsString(fs), "True");
  EXPECT_EQ(Variant(false).AsString(fs), "False");
  EXPECT_EQ(Variant(42).AsString(fs), "42");
  EXPECT_EQ(Variant(Currency::FromScaled(123456)).AsString(fs), "12.3456");
  EXPECT_EQ(Variant::FromDateTime(day).AsString(fs), "05/03/2024");
  EXPECT_EQ(Variant::FromDateTime(day + EncodeTime(14, 7, 9, 0)).AsString(fs), "05/03/2024 14:07:09");
  EXPECT_EQ(VarToStr(Variant("abc"), fs), "abc");
}

TEST(Variant, NumbersFromTextAndBetweenKinds) {
  const FormatSettings fs;
  const FormatSettings br = FormatSettings::Brazilian();
  EXPECT_DOUBLE_EQ(Variant("12.5").AsDouble(fs), 12.5);
  EXPECT_DOUBLE_EQ(Variant("12,5").AsDouble(br), 12.5);
  EXPECT_THROW(Variant("abc").AsDouble(fs), EVariantTypeCastError);
  EXPECT_THROW(Variant("").AsInteger(), EVariantTypeCastError);
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  EXPECT_EQ(Variant(" 42").AsInt64(), 42);
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_TRUE(Variant(2).AsBoolean());
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // nearest, tie to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(1.23456).AsCurrency().scaled, 12346);
  EXPECT_EQ(Variant(7).AsCurrency().scaled, 70000);
  EXPECT_DOUBLE_EQ(Variant::FromDateTime(45351.5).AsDouble(), 45351.5);
  EXPECT_EQ(Variant("05/03/2024").AsDateTime(fs), EncodeDate(2024, 3, 5));
  EXPECT_THROW(Variant(std::int64_t{5000000000}).AsInteger(), EVariantTypeCastError);
}

TEST(Variant, ComparesByTheClassLibraryRules) {
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_NE(Variant::Null(), Variant(0));
  EXPECT_LT(Variant::Null(), Variant(-100));
  EXPECT_EQ(Variant(), Variant(0));
  EXPECT_EQ(Variant(), Variant(""));
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_EQ(Variant(1), Variant(std::int64_t{1}));
  EXPECT_EQ(Variant("abc"), Variant("abc"));
  EXPECT_NE(Variant("abc"), Variant("ABC"));
  EXPECT_LT(Variant("a"), Variant("b"));
  EXPECT_EQ(Variant("10"), Variant(10));
  EXPECT_LT(Variant(2), Variant(2.5));
  EXPECT_GT(Variant(Currency::FromScaled(25001)), Variant(2.5));
  EXPECT_LT(Variant::FromDateTime(1), Variant::FromDateTime(2));
  EXPECT_EQ(Variant(true), Variant("TRUE"));
  EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantTypeCastError);
}

TEST(Variant, IsAPlainValue) {
  Variant a("text");
  Variant b = a;
  a = Variant(5);
  EXPECT_EQ(b.AsString(), "text");
  EXPECT_EQ(a.Type(), varInteger);
}

TEST(VarAsType, ConvertsWithinTheTargetsRange) {
  const FormatSettings fs;
  Variant i = VarAsType(Variant("42"), varInteger, fs);
  EXPECT_EQ(i.Type(), varInteger);
  EXPECT_EQ(i.AsInteger(), 42);
  EXPECT_EQ(VarAsType(Variant(42), varString, fs).StringRef(), "42");
  EXPECT_EQ(VarAsType(Variant(200), varByte, fs).Type(), varByte);
  EXPECT_THROW(VarAsType(Variant(300), varByte, fs), EVariantTypeCastError);
  EXPECT_THROW(VarAsType(Variant::Null(), varInteger, fs), EVariantTypeCastError);
  EXPECT_TRUE(VarIsNull(VarAsType(Variant(1), varNull, fs)));
  EXPECT_EQ(VarAsType(Variant("05/03/2024"), varDate, fs).AsDateTime(), EncodeDate(2024, 3, 5));
}

}  // namespace
}  // namespace orv::rtl
