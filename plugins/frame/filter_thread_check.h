// For tests: a filter run on 1, 2 and 8 threads must give one picture, over the whole picture and over a
// rectangle inside it. The filters run in the test program itself (their plug-in's code linked in), so that
// the thread count set here is the one they use.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "platform/row_bands.h"
#include "plugins/frame/filter_host_harness.h"
#include "testsupport/picture_fixtures.h"

namespace filterhost {

// A filter, the option slots switched on (the others of each slot's group off) and the parameter texts.
struct ThreadCase {
  const char* filter;
  std::vector<std::pair<int, std::string>> values{};
  std::vector<int> chosen{};
};

// The run settings of a case for the record: values set, chosen options on and their groups' others off.
inline RunSettings CaseSettings(const FilterRecord& record, const ThreadCase& c) {
  RunSettings settings;
  for (const auto& [slot, text] : c.values) settings.parameters[slot] = text;
  for (int slot : c.chosen) {
    for (int i = 0; i <= kFilterLastSlot; ++i)
      if (record.options[i].name[0] && record.options[i].group == record.options[slot].group)
        settings.options[i] = 0;
    settings.options[slot] = 1;
  }
  return settings;
}

// Runs every case on 1, 2 and 8 threads, whole and inside `rectangle`; `beforeRun` puts back any state a
// run leaves behind (a random generator). Each case must change the picture and give the same on every count.
inline void ExpectSameOnEveryThreadCount(CFilterHost& host, CPicture& source, const std::vector<ThreadCase>& cases,
                                         const std::array<int, 4>& rectangle, const std::function<void()>& beforeRun) {
  for (const ThreadCase& c : cases) {
    const FilterRecord* record = host.Find(c.filter);
    ASSERT_NE(record, nullptr) << c.filter;
    for (const bool whole : {true, false}) {
      RunSettings settings = CaseSettings(*record, c);
      if (!whole) settings.rectangle = rectangle;
      CPicture reference;
      for (const int threads : {1, 2, 8}) {
        platform::SetRowBandThreads(threads);
        beforeRun();
        CPicture result;
        ASSERT_EQ(host.Run(c.filter, &source, &result, settings), 1) << c.filter;
        if (threads == 1) {
          EXPECT_FALSE(testsupport::SamePixels(result, source)) << c.filter << " changes nothing: it tests nothing";
          reference.Swap(result);
        } else {
          EXPECT_TRUE(testsupport::SamePixels(result, reference))
              << c.filter << (whole ? "" : " in a rectangle") << " on " << threads << " threads";
        }
      }
    }
  }
  platform::SetRowBandThreads(0);
}

}  // namespace filterhost
