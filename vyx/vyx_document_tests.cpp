/*
 * Checks how a document hands on its title, tracks its views and keeps its modified flag and path.
 * Small subclasses of the document, frame and view record the virtual calls they receive, so the
 * tests count notifications as well as read back state. Views are attached by raw pointer and stay
 * owned by the test, which declares them after the document so that they are destroyed first.
 */
#include "vyx/vyx_document.h"

#include <gtest/gtest.h>

namespace {

// Logs the title before calling the base, so titlesSet shows what UpdateTitle let through while
// GetTitle still works.
class CCountingDocument : public CVyxDocument {
 public:
  std::vector<std::string> titlesSet;
  void SetTitle(const std::string& title) override {
    titlesSet.push_back(title);
    CVyxDocument::SetTitle(title);
  }
};

class CTestFrame : public CVyxDocumentFrame {
 public:
  int updates = 0;
  void OnUpdateFrameTitle() override { ++updates; }
};

class CTestView : public CVyxView {
 public:
  explicit CTestView(CTestFrame* frame) : frame_(frame) {}
  CVyxDocumentFrame* GetParentFrame() const override { return frame_; }
  int updates = 0;
  void OnUpdate(CVyxView*, long) override { ++updates; }

 private:
  CTestFrame* frame_;
};

TEST(VyxDocument, PassesATitleOnOnlyWhenItChangesLetterCaseCounting) {
  CCountingDocument document;
  document.UpdateTitle("Sunset.bmp");
  document.UpdateTitle("Sunset.bmp");
  document.UpdateTitle("SUNSET.bmp");
  document.UpdateTitle("SUNSET.bmp");
  EXPECT_EQ(document.titlesSet, (std::vector<std::string>{"Sunset.bmp", "SUNSET.bmp"}));
  EXPECT_EQ(document.GetTitle(), "SUNSET.bmp");
  // The empty title counts as the one already passed on.
  CCountingDocument fresh;
  fresh.UpdateTitle("");
  EXPECT_TRUE(fresh.titlesSet.empty());
}

TEST(VyxDocument, CutsAnOverlongTitleAtAWholeCharacterAndDoesNotPassItOnTwice) {
  CCountingDocument document;
  // 1022 ASCII bytes then a two-byte character that would end at byte 1024.
  const std::string text = std::string(1022, 'a') + "\xC3\xA9" + "tail";
  document.UpdateTitle(text);
  // The same overlong text again must be recognised by its cut form; compared uncut, it would
  // differ from the stored title and be passed on twice.
  document.UpdateTitle(text);
  ASSERT_EQ(document.titlesSet.size(), 1u);
  EXPECT_EQ(document.GetTitle(), std::string(1022, 'a'));
  // 1021 + 2 bytes make 1023, which fits whole; above, 1022 + 2 would make 1024, so the two-byte
  // character is dropped and 1022 bytes remain.
  EXPECT_EQ(CutUtf8(std::string(1021, 'a') + "\xC3\xA9", kMaxDocumentTitle).size(), 1023u);
}

TEST(VyxDocument, TellsEachFrameOnceAndFindsTheFirstViewsFrame) {
  CVyxDocument document;
  EXPECT_EQ(document.GetFirstViewFrame(), nullptr);
  CTestFrame frameA;
  CTestFrame frameB;
  CTestView first(&frameA);
  CTestView second(&frameA);
  CTestView third(&frameB);
  document.AddView(&first);
  document.AddView(&second);
  document.AddView(&third);
  EXPECT_EQ(first.GetDocument(), &document);
  EXPECT_EQ(document.GetFirstViewFrame(), &frameA);
  document.UpdateTitle("Untitled1");
  // Two views share frameA, yet it is told once.
  EXPECT_EQ(frameA.updates, 1);
  EXPECT_EQ(frameB.updates, 1);
  document.UpdateAllViews(&second);
  // The sender, second, is left out, which leaves one update for first and one for third.
  EXPECT_EQ(first.updates + second.updates + third.updates, 2);
  EXPECT_EQ(second.updates, 0);
  document.RemoveView(&first);
  EXPECT_EQ(first.GetDocument(), nullptr);
  // The second view now leads the list, and it sits in frameA too.
  EXPECT_EQ(document.GetFirstViewFrame(), &frameA);
  {
    CTestView passing(&frameB);
    document.AddView(&passing);
  }  // a view that goes away leaves its document
  // Four were attached; first was removed and passing was destroyed.
  EXPECT_EQ(document.GetViews().size(), 2u);
}

TEST(VyxDocument, KeepsTheModifiedFlagAndPath) {
  CVyxDocument document;
  EXPECT_FALSE(document.IsModified());
  document.SetModifiedFlag();
  EXPECT_TRUE(document.IsModified());
  document.SetModifiedFlag(false);
  EXPECT_FALSE(document.IsModified());
  document.SetPathName("/pictures/sunset.bmp");
  EXPECT_EQ(document.GetPathName(), "/pictures/sunset.bmp");
}

}  // namespace
