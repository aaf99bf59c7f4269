#include "platform/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) {
    owner_->components_.push_back(this);
    loading_ = owner_->loading_;
  }
}

TComponent::~TComponent() {
  while (!components_.empty()) Free(components_.back());
  if (owner_) std::erase(owner_->components_, this);
}

void TComponent::Free(TComponent* component) {
  if (!component) return;
  component->BeforeDestruction();
  delete component;
}

void TComponent::SetLoading(bool loading) {
  loading_ = loading;
  for (TComponent* c : components_) c->SetLoading(loading);
}

void TComponent::LoadDefinition(const std::function<void()>& define) {
  SetLoading(true);
  define();
  // Components created while loading start out loading too (see the
  // constructor), so all of them are in the list now.
  std::vector<TComponent*> all;
  std::function<void(TComponent*)> collect = [&](TComponent* c) {
    for (TComponent* child : c->components_) collect(child);
    all.push_back(c);
  };
  collect(this);
  for (TComponent* c : all) c->Loaded();
}

void TComponent::Loaded() { loading_ = false; }
