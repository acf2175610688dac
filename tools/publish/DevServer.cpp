/*
 * Prepares and drives a local nginx that serves a tree folder for development, keeping its own
 * files under tree/server. PrepareServer creates nginx's temporary folders, makes a test CA and a
 * server certificate with openssl when they are missing, and writes nginx.conf from
 * NginxConfigText. CheckServerConfig, StartServer and StopServer then run nginx with the same
 * prefix, error-log and config arguments, logging to server/nginx.log, so PrepareServer has to run
 * first for the config and certificates to exist.
 */
#include "DevServer.h"

#include <filesystem>
#include <sstream>

#include "FolderMap.h"
#include "RunCommand.h"
#include "platform/Process.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// One list feeds both the temp-path lines of the config and the folders PrepareServer creates, so
// the two stay matched.
constexpr const char* kTempFolders[] = {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"};

std::string ServerFolder(const std::string& tree) {
    return tree + "/server";
}

// nginx's arguments that point every path at the tree's server folder.
std::vector<std::string> NginxArgs(const std::string& tree) {
    const std::string folder = ServerFolder(tree);
    // -p sets the prefix, -e the error log used before the config is read, and -c the config, all
    // inside the server folder.
    return {"nginx", "-p", folder + "/", "-e", folder + "/error.log", "-c", folder + "/nginx.conf"};
}

// The test CA and the server certificate, made with the openssl command-line tool.
bool MakeCertificates(const std::string& folder, std::string* error) {
    // The certificates are skipped only when both exist; if just one exists, all three commands
    // run again and rewrite every key and certificate.
    if (fs::exists(folder + "/server.crt") && fs::exists(folder + "/ca.crt")) {
        return true;
    }
    const std::string log = folder + "/openssl.log";
    // Shared key options: a new EC P-256 key, written unencrypted because of -nodes.
    const std::vector<std::string> key = {"-newkey", "ec", "-pkeyopt",
                                          "ec_paramgen_curve:prime256v1", "-nodes"};
    // The CA is self-signed in one step by "req -x509".
    std::vector<std::string> ca = {"openssl", "req", "-x509"};
    ca.insert(ca.end(), key.begin(), key.end());
    ca.insert(ca.end(), {"-keyout", folder + "/ca.key", "-out", folder + "/ca.crt", "-days", "365",
                         "-subj", "/CN=Orvanta development CA"});
    std::vector<std::string> request = {"openssl", "req"};
    request.insert(request.end(), key.begin(), key.end());
    request.insert(request.end(), {"-keyout", folder + "/server.key", "-out",
                                   folder + "/server.csr", "-subj", "/CN=127.0.0.1"});
    const std::string extensions = folder + "/server.ext";
    if (!WriteTextFile(extensions,
                       "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                       "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n",
                       error)) {
        return false;
    }
    const std::vector<std::string> sign = {"openssl",
                                           "x509",
                                           "-req",
                                           "-in",
                                           folder + "/server.csr",
                                           "-CA",
                                           folder + "/ca.crt",
                                           "-CAkey",
                                           folder + "/ca.key",
                                           "-CAcreateserial",
                                           "-out",
                                           folder + "/server.crt",
                                           "-days",
                                           "365",
                                           "-extfile",
                                           extensions};
    // Order matters: signing needs ca.crt and ca.key from the first command and server.csr from
    // the second. The && stops at the first failure, and all output goes to openssl.log.
    return RunCommand(ca, log, error) && RunCommand(request, log, error) &&
           RunCommand(sign, log, error);
}

}  // namespace

std::string NginxConfigText(const ServerSettings& settings) {
    const std::string folder = ServerFolder(settings.tree);
    std::ostringstream text;
    // nginx started as root would otherwise run its workers as another user, which may not be able
    // to read the tree.
    if (platform::RunningAsRoot()) {
        text << "user root;\n";
    }
    text << "worker_processes 1;\n"
         << "pid " << folder << "/nginx.pid;\n"
         << "error_log " << folder << "/error.log;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "    access_log " << folder << "/access.log;\n";
    // The temporary paths are placed inside the server folder instead of nginx's built-in
    // locations.
    for (const char* temp : kTempFolders) {
        text << "    " << temp << "_temp_path " << folder << "/tmp/" << temp << ";\n";
    }
    // /get/urls and /pre_download are answered from JSON files under gate/, with 404 when a file
    // is absent; /server/ always gives 404, so the keys, logs and config in the served tree are
    // never sent.
    text << "    types { application/json json; text/plain txt; }\n"
         << "    default_type application/octet-stream;\n"
         << "    sendfile on;\n"
         << "    server {\n"
         << "        listen 127.0.0.1:" << settings.httpPort << ";\n"
         << "        listen 127.0.0.1:" << settings.httpsPort << " ssl http2;\n"
         << "        ssl_certificate " << folder << "/server.crt;\n"
         << "        ssl_certificate_key " << folder << "/server.key;\n"
         << "        root " << settings.tree << ";\n"
         << "        location = /get/urls { default_type application/json;"
         << " try_files /gate/urls.json =404; }\n"
         << "        location = /pre_download { default_type application/json;"
         << " try_files /gate/pre_download.json =404; }\n"
         << "        location /server/ { return 404; }\n"
         << "    }\n"
         << "}\n";
    return text.str();
}

bool PrepareServer(const ServerSettings& settings, std::string* error) {
    const std::string folder = ServerFolder(settings.tree);
    std::error_code code;
    for (const char* temp : kTempFolders) {
        fs::create_directories(folder + "/tmp/" + temp, code);
    }
    if (code) {
        *error = "cannot create " + folder + ": " + code.message();
        return false;
    }
    return MakeCertificates(folder, error) &&
           WriteTextFile(folder + "/nginx.conf", NginxConfigText(settings), error);
}

bool CheckServerConfig(const std::string& tree, std::string* error) {
    std::vector<std::string> args = NginxArgs(tree);
    // -t only tests the config and exits.
    args.push_back("-t");
    return RunCommand(args, ServerFolder(tree) + "/nginx.log", error);
}

bool StartServer(const std::string& tree, std::string* error) {
    return RunCommand(NginxArgs(tree), ServerFolder(tree) + "/nginx.log", error);
}

bool StopServer(const std::string& tree, std::string* error) {
    std::vector<std::string> args = NginxArgs(tree);
    // "-s stop" signals the running master through the pid file named in the same config, so it
    // has to be given the same -p and -c.
    args.insert(args.end(), {"-s", "stop"});
    return RunCommand(args, ServerFolder(tree) + "/nginx.log", error);
}

}  // namespace orv
