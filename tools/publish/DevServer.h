#pragma once
// Serving a published tree for development: an nginx configuration that runs as the
// current user on 127.0.0.1 only, with HTTP/1.1 on one port and HTTP/2 over TLS on
// another, answering the gate paths with the answer files whatever the query. Its
// files (configuration, test certificate authority, server certificate, pid, logs,
// temporary folders) live in <tree>/server. Call from the main thread.
#include <string>

namespace orv {

struct ServerSettings {
    std::string tree;  // the published tree (absolute path)
    int httpPort = 8080;
    int httpsPort = 8443;
};

// The configuration text for `settings` (`user` is written only when running as root,
// where nginx would otherwise hand the work to an unprivileged user).
std::string NginxConfigText(const ServerSettings& settings);

// Makes <tree>/server: the test CA ("ca.crt", the file clients trust) and a server
// certificate for 127.0.0.1 and localhost signed by it (kept when present), the
// temporary folders and "nginx.conf". False with *error set on failure.
bool PrepareServer(const ServerSettings& settings, std::string* error);

// Checks the configuration with `nginx -t`. False with *error set when it is refused.
bool CheckServerConfig(const std::string& tree, std::string* error);

// Starts nginx in the background (it writes <tree>/server/nginx.pid), or stops the
// one started for this tree. False with *error set on failure.
bool StartServer(const std::string& tree, std::string* error);
bool StopServer(const std::string& tree, std::string* error);

}  // namespace orv
