#pragma once
// A throwaway PostgreSQL cluster for a test or a benchmark: made with Debian's initdb in a temporary folder,
// started on loopback at a free port, stopped and removed at the end. Run as root, the cluster belongs to
// the unprivileged user "nobody" (PostgreSQL refuses root). Without the binaries, Available() is false and
// Why() says what to install.
#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class PostgresCluster {
 public:
  PostgresCluster() {
    bin_ = FindBin();
    if (bin_.empty()) {
      why_ = "PostgreSQL's server binaries (initdb, pg_ctl) are not installed: apt-get install postgresql";
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tl-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      why_ = "cannot make a temporary folder";
      return;
    }
    folder_ = pattern;
    if (geteuid() == 0) {
      passwd* nobody = getpwnam("nobody");
      if (!nobody) {
        why_ = "running as root and there is no user \"nobody\" to own the cluster";
        return;
      }
      uid_ = nobody->pw_uid;
      gid_ = nobody->pw_gid;
      if (chown(folder_.c_str(), uid_, gid_) != 0) {
        why_ = "cannot hand the cluster's folder to \"nobody\"";
        return;
      }
    }
    port_ = FreePort();
    const std::string data = folder_ + "/data";
    if (Run({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "threadlight", "-E", "UTF8", "--locale=C", "--no-sync"}) != 0) {
      why_ = "initdb failed (see " + folder_ + "/run.log)";
      return;
    }
    const std::string options = "-k " + folder_ + " -p " + std::to_string(port_) +
                                " -c listen_addresses=127.0.0.1 -c max_connections=200 -c fsync=off";
    if (Run({bin_ + "/pg_ctl", "-D", data, "-o", options, "-l", folder_ + "/postgres.log", "-w", "-t", "60", "start"}) != 0) {
      why_ = "the cluster did not start (see " + folder_ + "/postgres.log)";
      return;
    }
    started_ = true;
  }
  ~PostgresCluster() {
    if (started_) Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"});
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool Available() const { return started_; }
  const std::string& Why() const { return why_; }
  // libpq's connection URL of the cluster's own database.
  std::string Url() const { return "postgresql://threadlight@127.0.0.1:" + std::to_string(port_) + "/postgres"; }

 private:
  static std::string FindBin() {
    glob_t found{};
    std::string bin;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
      bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    globfree(&found);
    if (!bin.empty() && access((bin + "/pg_ctl").c_str(), X_OK) != 0) bin.clear();
    return bin;
  }

  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
  }

  // Runs a program as the cluster's owner, its output in run.log; its exit status.
  int Run(std::vector<std::string> argv) const {
    const std::string log = folder_ + "/run.log";
    // Everything the child needs is made before the fork: it only calls what is safe after one.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      if (uid_ != 0) {
        if (fd >= 0) fchown(fd, uid_, gid_);
        if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
      }
      execv(raw[0], raw.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string bin_;
  std::string folder_;
  std::string why_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace testsupport
