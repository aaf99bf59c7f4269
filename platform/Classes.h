// Components and their owners, the loading state of form definitions and
// notify events: the skeleton that controls, forms and timers hang on.
#pragma once
#include <functional>
#include <string>
#include <vector>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// A component is owned by another component, which frees it. Components are
// created with `new T(owner)`; the owner's destructor frees what it still
// owns, newest first. Freeing one early removes it from its owner.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }

  std::string Name;

  // Set while the component's stored properties are being read from a form
  // definition; Loaded() ends it.
  bool Loading() const { return loading_; }

  // Reads a form definition: `define` sets the stored properties of this
  // component and of the components it creates; then every one of them,
  // this one last, gets its loading-end notice.
  void LoadDefinition(const std::function<void()>& define);

  // Runs before the destructor, while the whole object still exists.
  virtual void BeforeDestruction() {}

  // Frees a component the way an owner does: BeforeDestruction, then delete.
  static void Free(TComponent* component);

protected:
  // Loading-end notice; overrides call this first.
  virtual void Loaded();

private:
  void SetLoading(bool loading);
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool loading_ = false;
};
