// Values released on other threads than the ones that built them: whole
// documents handed over, shared references dropped at the same moment, and
// builders that end while their values live on. Run under the thread
// sanitizer in CI; here the outcome is checked by content and by count.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "docjson.h"
#include "platform/strings.h"

namespace {

using namespace docjson;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kDocuments = 60;
#else
constexpr int kDocuments = 400;
#endif

// A document of every kind of value, long and short texts, members and
// elements, numbered so that a reader can check it.
std::u16string DocumentText(int n) {
  const std::u16string k = platform::Widen(std::to_string(n));
  std::u16string text = u"{\"id\":" + k + u",\"name\":\"document number " + k + u" with a long name\",\"items\":[";
  for (int i = 0; i < 40; ++i) text += platform::Widen(std::to_string(i)) + u".25,\"t" + k + u"\",";
  return text + u"null,true,{\"a\":{\"b\":[[],{}]}}],\"c\":12.5,\"e\":{}}";
}

// Hands values from the threads that make them to the ones that drop them.
class Handover {
 public:
  void Put(IDocValue value) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(value));
    }
    ready_.notify_one();
  }
  // None once Close was called and everything was taken.
  IDocValue Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return nullptr;
    IDocValue value = std::move(queue_.front());
    queue_.pop_front();
    return value;
  }
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<IDocValue> queue_;
  bool closed_ = false;
};

TEST(CrossThreadRelease, DocumentsBuiltOnOneThreadAreReleasedOnOthers) {
  Handover handover;
  std::atomic<int> checked{0};
  std::vector<std::thread> releasers;
  for (int t = 0; t < 3; ++t) {
    releasers.emplace_back([&] {
      while (IDocValue doc = handover.Take()) {
        // Read it here first: the builder's writes are visible to this thread.
        const int64_t id = doc->GetI(u"id");
        if (doc->GetS(u"name") == u"document number " + platform::Widen(std::to_string(id)) + u" with a long name" &&
            doc->GetA(u"items")->Length() == 83)
          ++checked;
        doc.Reset();  // the last reference goes on this thread
      }
    });
  }
  std::thread builder([&] {
    for (int n = 0; n < kDocuments; ++n) handover.Put(DV(DocumentText(n)));
  });
  builder.join();  // the builder ends before many of its values are released
  handover.Close();
  for (std::thread& t : releasers) t.join();
  EXPECT_EQ(checked.load(), kDocuments);
}

// Values carrying data pointers are built on two threads and released on
// others: each keeps its own pointer, and releasing forgets it while other
// threads set and read theirs.
TEST(CrossThreadRelease, DataPointersTravelWithTheirValues) {
  Handover handover;
  std::atomic<int> checked{0};
  std::vector<std::thread> releasers;
  for (int t = 0; t < 2; ++t) {
    releasers.emplace_back([&] {
      while (IDocValue doc = handover.Take()) {
        const int64_t id = doc->GetI(u"id");
        IDocValue items = doc->GetO(u"items");
        if (doc->GetDataPtr() == reinterpret_cast<void*>(static_cast<intptr_t>(id + 1)) &&
            items->GetDataPtr() == doc.Get())
          ++checked;
        items->SetDataPtr(nullptr);
        doc.Reset();
      }
    });
  }
  std::vector<std::thread> builders;
  for (int b = 0; b < 2; ++b) {
    builders.emplace_back([&, b] {
      for (int n = b; n < kDocuments; n += 2) {
        IDocValue doc = DV(DocumentText(n));
        doc->SetDataPtr(reinterpret_cast<void*>(static_cast<intptr_t>(n + 1)));
        doc->GetO(u"items")->SetDataPtr(doc.Get());
        doc->GetO(u"e")->SetDataPtr(&checked);  // released with its document
        handover.Put(std::move(doc));
      }
    });
  }
  for (std::thread& t : builders) t.join();
  handover.Close();
  for (std::thread& t : releasers) t.join();
  EXPECT_EQ(checked.load(), kDocuments);
}

TEST(CrossThreadRelease, SharedReferencesDroppedConcurrently) {
  for (int round = 0; round < kDocuments / 10; ++round) {
    IDocValue shared = DV(DocumentText(round));
    TDocValue* raw = shared.Get();
    constexpr int kThreads = 4;
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    // Each thread holds references inside documents of its own and drops
    // them all at once, together with the others.
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        IDocValue holder = new TDocValue(stArray);
        for (int i = 0; i < 50; ++i) holder->AsArray()->Add(shared);
        IDocValue object = new TDocValue(stObject);
        object->AsObject()->PutO(u"s" + platform::Widen(std::to_string(t)), shared);
        ++started;
        while (started.load() < kThreads) std::this_thread::yield();
        holder.Reset();
        object.Reset();
      });
    }
    for (std::thread& t : threads) t.join();
    // Only this thread's reference is left, and the value is intact.
    EXPECT_EQ(raw->_AddRef(), 2);
    EXPECT_EQ(raw->_Release(), 1);
    EXPECT_EQ(shared->GetI(u"id"), round);
    EXPECT_EQ(shared->GetS(u"items[1]"), u"t" + platform::Widen(std::to_string(round)));
    // The last reference goes on another thread.
    std::thread([moved = std::move(shared)]() mutable { moved.Reset(); }).join();
  }
}

TEST(CrossThreadRelease, ParsingAndReleasingOnSeveralThreadsAtOnce) {
  // Every thread parses documents, keeps some, and gives the others to its
  // neighbour to release, while releasing what it was given.
  constexpr int kThreads = 4;
  std::vector<Handover> lanes(kThreads);
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<IDocValue> kept;
      for (int n = 0; n < kDocuments / kThreads; ++n) {
        IDocValue doc = DV(DocumentText(n));
        if (!doc || doc->GetI(u"id") != n) ++bad;
        if (n % 3 == 0) {
          kept.push_back(doc);
        } else {
          lanes[(t + 1) % kThreads].Put(doc);
        }
      }
      lanes[(t + 1) % kThreads].Close();
      while (IDocValue given = lanes[t].Take()) given.Reset();
      for (const IDocValue& doc : kept) {
        if (doc->AsJSon(false, true) != DV(doc->AsJSon(false, true))->AsJSon(false, true)) ++bad;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
