/*
 * Runs engine::Format over a table of patterns with their expected text, then over patterns it
 * cannot fill, which must come back unchanged. A log capture around the second test checks that
 * each failure is reported, but not again when the same pattern returns.
 */
#include <gtest/gtest.h>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

using engine::Format;

TEST(Format, PlaceholdersAndSpecifiers) {
  // D counts digits without the sign, so -7 in D3 gives -007. A positive width pads on the left, a
  // negative one on the right.
  struct Case {
    std::string got, want;
  } cases[] = {
      {Format("{0} has {1} points", "Mina", 40), "Mina has 40 points"},
      {Format("{1}{0}", "a", "b"), "ba"},
      {Format("{0:F1}", 2.25), "2.2"},  // printf rounding of the binary value
      {Format("{0:F2}", 3), "3.00"},
      {Format("{0:D2}", 7), "07"},
      {Format("{0:D3}", -7), "-007"},
      {Format("{0:N0}", 1234567), "1,234,567"},
      {Format("{0,4}|{1,-3}|", 7, "x"), "   7|x  |"},
      {Format("{{literal}} {0}", 1), "{literal} 1"},
      {Format("{0}", true), "True"},
      {Format("no placeholders"), "no placeholders"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MalformedPatternsComeBackAsWrittenAndAreLoggedOnce) {
  engine::LogCapture log;
  // "{2}" is well formed but asks for a third argument where two are passed.
  const char* bad[] = {"{", "}", "a {0", "{x}", "{-1}", "{0:Q}", "{0:F999}", "{}", "{0,zz}", "{2}", "} {0}"};
  for (const char* p : bad) EXPECT_EQ(Format(p, 1, 2), p) << p;
  EXPECT_EQ(Format("{0:D2}", "text"), "{0:D2}");
  size_t lines = log.Lines().size();
  EXPECT_GE(lines, 11u);
  for (const char* p : bad) Format(p, 1, 2);
  EXPECT_EQ(log.Lines().size(), lines) << "a repeated bad pattern must not be logged again";
}
