#pragma once
// The provider container: every long-lived service of the application is a provider, a named and
// typed value that the container creates on first read and keeps until it is destroyed. Tests
// override any provider with a value of their own. A provider without a factory is "fixed": its
// value must come from outside (start-up fills it), and reading it unset throws
// ProviderMissing("<name> must be overridden").
//
// Declare providers next to the type they provide, as inline constants:
//   inline const qlm::Provider<TrackRepository> trackRepositoryProvider{
//       "trackRepositoryProvider",
//       [](qlm::ProviderContainer& c) { return std::make_shared<TrackRepository>(c.read(realmProvider)); }};
//
// The container is used on the UI thread only.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace qlm {

class ProviderContainer;

/// Thrown when a fixed provider is read without an override, or a provider's factory reads itself.
class ProviderMissing : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ProviderBase {
 public:
  explicit ProviderBase(const char* name) : name_(name) {}
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;
  const char* name() const { return name_; }

 private:
  const char* name_;
};

template <class T>
class Provider : public ProviderBase {
 public:
  using Factory = std::function<std::shared_ptr<T>(ProviderContainer&)>;

  /// A fixed provider: start-up or a test must override it.
  explicit Provider(const char* name) : ProviderBase(name) {}
  Provider(const char* name, Factory factory) : ProviderBase(name), factory_(std::move(factory)) {}

  bool isFixed() const { return !factory_; }
  std::shared_ptr<T> create(ProviderContainer& c) const { return factory_(c); }

 private:
  Factory factory_;
};

class ProviderContainer {
 public:
  ProviderContainer() = default;
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;
  /// Destroys the values in the reverse order of their creation, so a value outlives its readers.
  ~ProviderContainer();

  /// Sets the value of `p`; later reads return it. Overriding after a read replaces the value for
  /// later reads only (readers that kept a reference keep the old one).
  template <class T>
  void override(const Provider<T>& p, std::shared_ptr<T> value) {
    put(&p, std::static_pointer_cast<void>(std::move(value)));
  }

  /// The value of `p`, created on first read. Throws ProviderMissing for an unset fixed provider.
  template <class T>
  T& read(const Provider<T>& p) {
    return *shared(p);
  }

  template <class T>
  std::shared_ptr<T> shared(const Provider<T>& p) {
    if (auto found = find(&p)) return std::static_pointer_cast<T>(found);
    if (p.isFixed()) throw ProviderMissing(std::string(p.name()) + " must be overridden");
    beginCreating(&p);
    std::shared_ptr<T> value;
    try {
      value = p.create(*this);
    } catch (...) {
      endCreating(&p);
      throw;
    }
    endCreating(&p);
    put(&p, value);
    return value;
  }

  bool has(const ProviderBase& p) const { return values_.count(&p) != 0; }

 private:
  std::shared_ptr<void> find(const ProviderBase* p) const;
  void put(const ProviderBase* p, std::shared_ptr<void> value);
  void beginCreating(const ProviderBase* p);
  void endCreating(const ProviderBase* p);

  std::unordered_map<const ProviderBase*, std::shared_ptr<void>> values_;
  std::vector<const ProviderBase*> creationOrder_;
  std::vector<const ProviderBase*> creating_;
};

}  // namespace qlm
