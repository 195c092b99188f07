// The agent host as start-up keeps it: the process-wide agent state (made before any command
// is registered) and, in normal mode, the live wiring and the listener started by the setup
// hook. Owned by the application's services for the whole run; `stop` comes before the pool
// joins its workers, so that no connection or execution still waits.
#pragma once

#include <optional>

#include "agent/agent.h"
#include "agent/bridge.h"
#include "agent/listener.h"

namespace pellora::agent {

class Service {
 public:
  Agent& agent() { return agent_; }
  // Once, on the main thread; `live.agent` is this service's agent.
  void start(Live live, Pool& pool, const protocol::transport::HostLease& lease) {
    if (live_)
      return;
    live_.emplace(std::move(live));
    endpoint_ = lease.endpoint();
    initialize(*live_, pool, lease);
  }
  // Also removes the socket file, for good: the host lease's final close.
  void stop() {
    agent_.stop();
    if (endpoint_)
      endpoint_->close(true);
  }

 private:
  Agent agent_;
  std::optional<Live> live_;
  std::shared_ptr<protocol::transport::unix::Endpoint> endpoint_;
};

}  // namespace pellora::agent
