#include "app/context_thread.h"

#include <pthread.h>

#include <cstring>
#include <optional>

#include "shell/embedded.h"

namespace pellora::app {

namespace {

struct Job {
  std::optional<Result<shell::Context>> result;
};

void* build(void* data) {
  namespace e = shell::embedded;
  auto* job = static_cast<Job*>(data);
  pthread_setname_np(pthread_self(), "pellora-context");
  auto context = shell::build_context(
      shell::Assets({e::kAssets, e::kAssetCount}, {e::kScriptHashes, e::kScriptHashCount}),
      shell::Permissions({e::kGrants, e::kGrantCount}));
  if (!context)
    context = fail("Cannot build the application context: " + context.error());
  job->result = std::move(context);
  return nullptr;
}

}  // namespace

Result<shell::Context> build_context_on_thread() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStack);
  Job job;
  pthread_t thread;
  int error = pthread_create(&thread, &attributes, build, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0)
    return fail("unable to create thread with 8MiB stack: " + std::string(strerror(error)));
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

}  // namespace pellora::app
