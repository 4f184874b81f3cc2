// PooledText: equal texts share one entry, the empty text none; handles made
// and dropped on several threads at once keep every text intact.
#include "editor/project/pooled_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using ambervane_editor::PooledText;

// Checks the text pool through its handles, first on one thread and then on four. Pairs of handles
// are compared by value and by the address of their string, then one handle is assigned, copied
// and cleared while its copy lives on. The last test repeats those steps concurrently on eight
// shared texts.
TEST(PooledText, EqualTextsShareOneEntry) {
  struct Case {
    const char* what;
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"the same text", "art/a.png", "art/a.png", true},
      {"different texts", "art/a.png", "art/b.png", false},
      {"a prefix", "art/a.png", "art/a.pn", false},
      {"both empty", "", "", true},
      {"one empty", "", "x", false},
  };
  for (const Case& c : cases) {
    PooledText a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.equal) << c.what;
    // Two empty handles must also return the same string object, though no entry backs them.
    EXPECT_EQ(&a.str() == &b.str(), c.equal) << c.what << ": equal texts are one entry";
    EXPECT_EQ(a.str(), c.a) << c.what;
    EXPECT_EQ(a.empty(), c.a.empty()) << c.what;
    EXPECT_TRUE(a == c.a) << c.what << ": compares with a string";
  }
}

TEST(PooledText, AssignCopyAndClear) {
  PooledText t;
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.str(), "");
  t = "art/one.png";
  PooledText copy = t;
  t = std::string("art/two.png");
  EXPECT_EQ(copy.str(), "art/one.png") << "a copy keeps its text";
  EXPECT_EQ(t.str(), "art/two.png");
  // The view owns no characters, so it is read before t is cleared.
  std::string_view view = t;
  EXPECT_EQ(view, "art/two.png");
  t.clear();
  EXPECT_TRUE(t.empty());
  // A text whose last handle went away comes back as a new entry.
  copy.clear();
  PooledText again("art/one.png");
  EXPECT_EQ(again.str(), "art/one.png");
}

TEST(PooledText, ManyThreadsMakeAndDropTheSameTexts) {
  constexpr int kThreads = 4, kRounds = 20000, kTexts = 8;
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the counts need no lock.
  std::vector<int> bad(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &bad] {
      std::vector<PooledText> held(kTexts);
      for (int i = 0; i < kRounds; ++i) {
        // Since 7 and 8 share no factor, eight rounds visit every slot: thread 0 goes 0, 7, 6, 5
        // and so on.
        int k = (i * 7 + t) % kTexts;
        std::string want = "art/tile" + std::to_string(k) + ".png";
        held[size_t(k)] = want;
        PooledText copy = held[size_t(k)];
        if (copy.str() != want) ++bad[size_t(t)];
        // This drops the handle set one round earlier: for thread 0, round 2 fills slot 6 and
        // round 3 fills slot 5, then clears 6.
        if (i % 3 == 0) held[size_t((k + 1) % kTexts)].clear();
      }
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(bad[size_t(t)], 0) << "thread " << t;
}
