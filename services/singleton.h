// One instance per process, reached through getIns(): created on first use, and a second
// construction throws "<Class> ins exists already". end() drops the instance getIns() made, as
// the end of the process would.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace mg {

template <class T> class ProcessSingleton {
  public:
    static T& getIns() {
        if (!s_ins) s_owned.reset(new T());
        return *static_cast<T*>(s_ins);
    }
    static T* existing() { return static_cast<T*>(s_ins); }
    static void end() { s_owned.reset(); }

  protected:
    explicit ProcessSingleton(const char* className) {
        if (s_ins) throw std::logic_error(std::string(className) + " ins exists already");
        s_ins = this;
    }
    ~ProcessSingleton() {
        if (s_ins == this) s_ins = nullptr;
    }
    ProcessSingleton(const ProcessSingleton&) = delete;
    ProcessSingleton& operator=(const ProcessSingleton&) = delete;

  private:
    // The base part: T is complete only once its constructor has run.
    static inline ProcessSingleton* s_ins = nullptr;
    static inline std::unique_ptr<T> s_owned;
};

} // namespace mg
