// The command table: every page command, registered by its owning feature in one line.
//
//   commands.add("storage_page", Runs::async, {"id"},
//                [&store](const Caller& caller, std::string id) {
//                  return storage::storage_page(store, caller, std::move(id));
//                });
//
// The callable takes `const Caller&`, then one parameter per key, read in order from the
// argument record (std::optional for an optional key). A raw-body command is registered with
// `raw_body` in place of the keys and takes the body as one std::string or std::string_view,
// or as std::optional<std::string_view>, which is none when the page sent a record instead.
// It returns Result<T> (T JSON-writable), Status (answered null) or Result<Raw> (raw bytes).
//
// Registration happens on the main thread before the first window exists; afterwards the table
// is read-only. Main commands run inside dispatch on the main thread; async ones on the pool,
// which must be shut down before the table is destroyed.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json_record.h"
#include "base/pool.h"
#include "base/result.h"
#include "shell/arguments.h"
#include "shell/call.h"

namespace pellora::shell {

enum class Runs { main, async };

struct RawBody {};
inline constexpr RawBody raw_body{};

namespace detail {

struct FreeFunction {};

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> {
  using result = R;
  using params = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (C::*)(A...) const> {};
template <class R, class... A>
struct Signature<R (*)(A...)> : Signature<R (FreeFunction::*)(A...) const> {};

template <class T>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<Result<T>> : std::true_type {};

template <class R>
Answer answer(R outcome) {
  static_assert(IsResult<R>::value, "a command returns Result<T>, Status or Result<Raw>");
  if (!outcome)
    return Answer::failure(std::move(outcome).error());
  if constexpr (std::is_void_v<typename R::value_type>) {
    return Answer::json("null");
  } else if constexpr (std::is_same_v<typename R::value_type, Raw>) {
    return Answer::bytes(std::move(outcome->bytes));
  } else {
    return Answer::json(json::to_text(*outcome));
  }
}

template <class F, class... Ts, std::size_t... I>
Answer call_with_keys(F& fn, const Call& call, const std::vector<std::string>& keys,
                      std::tuple<Caller, Ts...>*, std::index_sequence<I...>) {
  Arguments args(call.name, call.body, call.raw);
  std::tuple<std::optional<Ts>...> values;
  std::string failure;
  // Reads stop at the first failure; later keys are not read.
  [[maybe_unused]] auto read_one = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
    using T = std::tuple_element_t<N, std::tuple<Ts...>>;
    auto value = args.read<T>(keys[N]);
    if (!value) {
      failure = std::move(value).error();
      return false;
    }
    std::get<N>(values).emplace(std::move(*value));
    return true;
  };
  if (!(read_one(std::integral_constant<std::size_t, I>{}) && ...)) {
    return Answer::failure(std::move(failure));
  }
  return answer(fn(call.caller, std::move(*std::get<I>(values))...));
}

// Runs `run` and turns an escaping exception into the call's failure.
template <class Run>
Answer guarded(const Call& call, Run&& run) {
  try {
    return run();
  } catch (const std::exception& e) {
    return Answer::failure("command " + call.name + " failed: " + e.what());
  } catch (...) {
    return Answer::failure("command " + call.name + " failed");
  }
}

}  // namespace detail

class Commands {
 public:
  explicit Commands(Pool& pool) : pool_(pool) {}
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  template <class F>
  void add(std::string_view name, Runs runs, std::initializer_list<std::string_view> keys, F fn) {
    using Params = typename detail::Signature<F>::params;
    static_assert(std::is_same_v<std::tuple_element_t<0, Params>, Caller>,
                  "a command's first parameter is const Caller&");
    constexpr std::size_t arity = std::tuple_size_v<Params> - 1;
    if (keys.size() != arity) {
      throw std::logic_error("command " + std::string(name) + " registers " +
                             std::to_string(keys.size()) + " keys for " + std::to_string(arity) +
                             " parameters");
    }
    std::vector<std::string> names(keys.begin(), keys.end());
    insert(name, runs, [fn = std::move(fn), names = std::move(names)](const Call& call) mutable {
      return detail::call_with_keys(fn, call, names, static_cast<Params*>(nullptr),
                                    std::make_index_sequence<arity>{});
    });
  }

  template <class F>
  void add(std::string_view name, Runs runs, RawBody, F fn) {
    using Body = std::tuple_element_t<1, typename detail::Signature<F>::params>;
    insert(name, runs, [fn = std::move(fn)](const Call& call) mutable {
      // An optional body is none when the page sent a record, so the command can refuse it.
      if constexpr (json::IsOptional<Body>::value)
        return detail::answer(fn(call.caller, call.raw ? Body(call.body) : Body()));
      else
        return detail::answer(fn(call.caller, call.body));
    });
  }

  // Takes the call when a command has its exact name: a main command is answered before this
  // returns, an async one later from the pool. Returns false, answering nothing, otherwise.
  bool dispatch(Call call, Responder respond);

  bool contains(std::string_view name) const { return table_.contains(name); }
  std::vector<std::string> names() const;

 private:
  using Handler = std::function<Answer(const Call&)>;
  struct Entry {
    Runs runs;
    std::shared_ptr<Handler> handler;
  };

  void insert(std::string_view name, Runs runs, Handler handler);

  Pool& pool_;
  std::map<std::string, Entry, std::less<>> table_;
};

}  // namespace pellora::shell
