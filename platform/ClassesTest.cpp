/*
 * Checks ownership and loading with Probe components that log their loading-end notices and their
 * destruction into one shared list.
 */
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its loading-end notices and its destruction into a shared log.
class Probe : public TComponent {
public:
  Probe(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    Name = std::move(name);
  }
  ~Probe() override { log_.push_back("free " + Name); }
  // Whether Loading() still held when Loaded began, read before the base Loaded clears it.
  bool loadingWhenLoaded = false;

protected:
  void Loaded() override {
    loadingWhenLoaded = Loading();
    TComponent::Loaded();
    log_.push_back("loaded " + Name);
  }

private:
  std::vector<std::string>& log_;
};

TEST(ComponentTest, OwnerFreesWhatItStillOwnsNewestFirst) {
  std::vector<std::string> log;
  {
    Probe root(nullptr, "root", log);
    new Probe(&root, "a", log);
    auto* b = new Probe(&root, "b", log);
    new Probe(b, "b1", log);
    auto* c = new Probe(&root, "c", log);
    TComponent::Free(c);  // freed early: the owner must not free it again
    EXPECT_EQ(root.Components().size(), 2u);
  }
  // root's own destructor body logs before its base destructor frees the rest, newest first, and b
  // logs before freeing b1, which it owns; c, freed early, appears once.
  EXPECT_EQ(log, (std::vector<std::string>{"free c", "free root", "free b", "free b1", "free a"}));
}

TEST(ComponentTest, DefinitionLoadsEveryComponentThenEndsLoading) {
  std::vector<std::string> log;
  Probe root(nullptr, "form", log);
  Probe* child = nullptr;
  root.LoadDefinition([&] {
    EXPECT_TRUE(root.Loading());
    child = new Probe(&root, "child", log);
    EXPECT_TRUE(child->Loading()) << "components made while loading load too";
  });
  // The collection visits the components an owner holds before the owner, so the child's notice
  // comes first.
  EXPECT_EQ(log, (std::vector<std::string>{"loaded child", "loaded form"}));
  EXPECT_TRUE(child->loadingWhenLoaded) << "Loaded runs while the flag is still set";
  EXPECT_FALSE(child->Loading());
  EXPECT_FALSE(root.Loading());
}

}  // namespace
