// SPDX-License-Identifier: MIT
// CHistories on its own: the ten places, clearing, browsing and the back and forward entries.
#include "navigation/histories.h"
#include "addinfixture.h"
#include "host/model/objects.h"

#include <gtest/gtest.h>

namespace navigation {
namespace {

using addin::test::addModule;
using addin::test::showAt;

// A model IDE with one project and no add-in or timer, so each test calls CHistories directly and
// reads the back and forward flags it writes into the shared command state.
struct HistoryIde {
  HistoryIde() {
    auto project = vbe->newProject();
    // modUm gets twelve procedures of 50 lines and modDois two, so a TopLine of 50N - 47 falls
    // inside ProcN.
    one = addModule(project, u"modUm"_qs, 12, 50);
    two = addModule(project, u"modDois"_qs, 2, 50);
  }
  /// Makes the place at `topLine` of `component` the current position and records it.
  void record(const std::shared_ptr<host::ComponentImpl>& component, int topLine, const QString& proc) {
    // AddHistory records whatever is current, so the place must be made current first; in the
    // other order the previous place would be recorded.
    setCurrent(component, topLine, proc);
    histories.AddHistory();
  }
  void setCurrent(const std::shared_ptr<host::ComponentImpl>& component, int topLine, const QString& proc) {
    HISTORY_ENTRY& current = histories.CurrentPosition();
    // Reset to a default entry so that no field of the previous place survives once the three
    // below are set.
    current = HISTORY_ENTRY();
    current.CodeModule = component->CodeModule();
    current.ProcName = proc;
    current.TopLine = topLine;
  }
  bool back() const { return state[common::CommandId::BrowseBackward]; }
  bool forward() const { return state[common::CommandId::BrowseForward]; }
  /// "count index" and "<" where back is enabled, ">" where forward is.
  QString browsing() const {
    // For example "3 2 <>" is three places with the second shown and both buttons on; index 0
    // means not browsing, and with neither flag the trailing space stays, as in "0 0 ".
    return u"%1 %2 %3%4"_qs.arg(histories.HistoryCount())
        .arg(histories.CurrentHistoryIndex())
        .arg(back() ? u"<"_qs : u""_qs, forward() ? u">"_qs : u""_qs);
  }
  int shownTopLine() { return vbe->ActiveCodePane()->TopLine(); }
  QString shownModule() { return vbe->ActiveCodePane()->CodeModule()->Name(); }

  std::shared_ptr<host::VbeImpl> vbe = host::VbeImpl::create();
  common::CommandState state;
  // Declared after vbe and state because it is built from them, and members are initialised in
  // declaration order.
  CHistories histories{*vbe, state};
  std::shared_ptr<host::ComponentImpl> one;
  std::shared_ptr<host::ComponentImpl> two;
};

TEST(CHistories, TheEleventhPlaceDropsTheOldest) {
  HistoryIde ide;
  // TopLines 3, 53, ..., 503: eleven records against a limit of ten, so Proc1 is the one dropped.
  for (int i = 1; i <= 11; ++i)
    ide.record(ide.one, 50 * i - 47, u"Proc%1"_qs.arg(i));
  EXPECT_EQ(ide.browsing(), u"10 0 <"_qs);
  EXPECT_EQ(ide.histories.entry(1).ProcName, u"Proc2"_qs);
  EXPECT_EQ(ide.histories.entry(10).ProcName, u"Proc11"_qs);
  ide.histories.SetTopLineOfLastHistory(7);
  EXPECT_EQ(ide.histories.entry(10).TopLine, 7);
}

TEST(CHistories, BackFromThePresentRecordsItSoThatForwardReturns) {
  HistoryIde ide;
  ide.record(ide.one, 3, u"Proc1"_qs);
  ide.record(ide.one, 53, u"Proc2"_qs);
  ide.setCurrent(ide.two, 60, u"Proc2"_qs);

  // The unrecorded modDois present is appended as entry 3 and entry 2 is shown.
  ide.histories.Browse(BD_BACKWARD);
  EXPECT_EQ(ide.browsing(), u"3 2 <>"_qs);
  EXPECT_EQ(ide.shownModule(), u"modUm"_qs);
  EXPECT_EQ(ide.shownTopLine(), 53);
  EXPECT_EQ(ide.histories.CurrentPosition().ProcName, u"Proc2"_qs) << "the shown place is the current one";

  ide.histories.Browse(BD_BACKWARD);
  EXPECT_EQ(ide.browsing(), u"3 1 >"_qs);
  EXPECT_EQ(ide.shownTopLine(), 3);
  ide.histories.Browse(BD_BACKWARD);
  EXPECT_EQ(ide.browsing(), u"3 1 >"_qs) << "nothing before the first place";

  // Two steps forward reach entry 3, the present appended by the first Back.
  ide.histories.Browse(BD_FORWARD);
  ide.histories.Browse(BD_FORWARD);
  EXPECT_EQ(ide.browsing(), u"3 3 <"_qs);
  EXPECT_EQ(ide.shownModule(), u"modDois"_qs);
  EXPECT_EQ(ide.shownTopLine(), 60);
  // The caret is put at the start of the shown top line.
  int sl = 0, sc = 0, el = 0, ec = 0;
  ide.vbe->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(QList<int>({sl, sc, el, ec}), QList<int>({60, 1, 60, 1}));
  ide.histories.Browse(BD_FORWARD);
  EXPECT_EQ(ide.browsing(), u"3 3 <"_qs);
}

TEST(CHistories, BrowsingAnEmptyHistoryOrForwardFromThePresentDoesNothingAndARemovedPlaceEmptiesIt) {
  HistoryIde ide;
  ide.histories.Browse(BD_BACKWARD);
  EXPECT_EQ(ide.histories.HistoryCount(), 0);
  EXPECT_EQ(ide.vbe->ActiveCodePane(), nullptr);
  ide.record(ide.one, 3, u"Proc1"_qs);
  // Forward is forced on; at index 0 Browse does nothing but recompute the flags, which is why ">"
  // is gone below.
  ide.state.set(common::CommandId::BrowseForward, true);
  ide.histories.Browse(BD_FORWARD);
  EXPECT_EQ(ide.browsing(), u"1 0 <"_qs);
  EXPECT_EQ(ide.vbe->ActiveCodePane(), nullptr);

  // Going to a place whose component was removed empties the history.
  ide.record(ide.two, 3, u"Proc1"_qs);
  ide.setCurrent(ide.one, 3, u"Proc1"_qs);
  ide.two->Collection()->Remove(ide.two);
  // Back would append the modUm present and show the modDois place, whose component is gone; the
  // whole history is emptied, not just that entry.
  ide.histories.Browse(BD_BACKWARD);
  EXPECT_EQ(ide.browsing(), u"0 0 "_qs);
}

TEST(CHistories, BackWithoutAKnownPresentShowsTheNewestPlaceAndAddsNoEmptyOne) {
  HistoryIde ide;
  ide.record(ide.one, 3, u"Proc1"_qs);
  ide.record(ide.one, 53, u"Proc2"_qs);
  // An empty entry has no CodeModule, so Back has no present to append.
  ide.histories.CurrentPosition() = HISTORY_ENTRY();
  ide.histories.Browse(BD_BACKWARD);
  // The count stays 2 and the newest entry is shown.
  EXPECT_EQ(ide.browsing(), u"2 2 <"_qs);
  EXPECT_EQ(ide.shownTopLine(), 53);
  ide.histories.Browse(BD_FORWARD);
  EXPECT_EQ(ide.histories.HistoryCount(), 2) << "the history survives going forward";
  ide.histories.Browse(BD_BACKWARD);
  EXPECT_EQ(ide.shownTopLine(), 3);
}

TEST(CHistories, ClearingForwardKeepsThePlacesUpToTheShownOne) {
  HistoryIde ide;
  for (int i = 1; i <= 4; ++i)
    ide.record(ide.one, 50 * i - 47, u"Proc%1"_qs.arg(i));
  ide.setCurrent(ide.two, 3, u"Proc1"_qs);
  // Index 0 means not browsing, so there is no forward part to drop.
  ide.histories.ClearHistories(CA_FORWARD);
  EXPECT_EQ(ide.histories.HistoryCount(), 4) << "not browsing: nothing to clear";
  // The first Back appends the modDois present as entry 5 and shows 4; the second shows 3.
  ide.histories.Browse(BD_BACKWARD);
  ide.histories.Browse(BD_BACKWARD);
  ASSERT_EQ(ide.histories.CurrentHistoryIndex(), 3);
  // Entries 4 and 5 lay past index 3 and go; the index returns to 0, so forward is off and back
  // stays on.
  ide.histories.ClearHistories(CA_FORWARD);
  EXPECT_EQ(ide.browsing(), u"3 0 <"_qs);

  // CA_TOTAL empties the list and also forgets the current position.
  ide.histories.ClearHistories(CA_TOTAL);
  EXPECT_EQ(ide.browsing(), u"0 0 "_qs);
  EXPECT_EQ(ide.histories.CurrentPosition().CodeModule, nullptr);
}

TEST(CHistories, RemovingAComponentTakesOutItsPlaces) {
  HistoryIde ide;
  ide.record(ide.one, 3, u"A"_qs);
  ide.record(ide.two, 3, u"B"_qs);
  ide.record(ide.one, 53, u"C"_qs);
  ide.record(ide.two, 53, u"D"_qs);
  ide.record(ide.one, 103, u"E"_qs);
  ide.setCurrent(ide.one, 153, u"F"_qs);
  ide.histories.Browse(BD_BACKWARD);  // adds F, shows E (index 5)
  ide.histories.Browse(BD_BACKWARD);  // shows D (index 4)
  ASSERT_EQ(ide.histories.CurrentHistoryIndex(), 4);

  ide.histories.RemoveHistoriesOfComponent(ide.two);
  // B (at 2) and D (at 4, the shown one) were at or before the index: it moved down twice.
  EXPECT_EQ(ide.histories.HistoryCount(), 4);
  QStringList names;
  for (int i = 1; i <= ide.histories.HistoryCount(); ++i)
    names << ide.histories.entry(i).ProcName;
  EXPECT_EQ(names, (QStringList{u"A"_qs, u"C"_qs, u"E"_qs, u"F"_qs}));
  // Index 4 less the two removed entries is 2, which now holds C, so C becomes the current
  // position.
  EXPECT_EQ(ide.histories.CurrentHistoryIndex(), 2);
  EXPECT_EQ(ide.histories.CurrentPosition().ProcName, u"C"_qs);

  // The current place's own module: the position is forgotten and browsing stops.
  ide.histories.RemoveHistoriesOfComponent(ide.one);
  EXPECT_EQ(ide.browsing(), u"0 0 "_qs);
  EXPECT_EQ(ide.histories.CurrentPosition().CodeModule, nullptr);
  // A null component is passed as well; the test only requires the call to return.
  ide.histories.RemoveHistoriesOfComponent(nullptr);
}

}  // namespace
}  // namespace navigation
