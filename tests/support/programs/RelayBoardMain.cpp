// zov-relay-board: a relay board on the local network, so that the configurator's relay switching can be
// watched without hardware and tested against a Modbus implementation that is not its own (libmodbus).
// A Modbus TCP server on 127.0.0.1 with a number of coils, one client at a time. It prints
// "PORT <n>" once it listens, then after every request (and every connection it drops at once)
// "COILS <one digit per coil> CONNECTIONS <connections accepted so far>".
#include <arpa/inet.h>
#include <modbus.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TOptions {
  int Coils = 9;
  int Port = 0;
  bool Silent = false;
  bool CloseAtAccept = false;
};

void PrintHelp() {
  std::printf(
      "zov-relay-board: a relay board (Modbus TCP, write single coil) on 127.0.0.1.\n"
      "  --coils N          number of coils, 1..2000 (default 9: outputs 0..8)\n"
      "  --port P           TCP port (default 0: a free one)\n"
      "  --silent           take requests and switch nothing, never answer\n"
      "  --close-at-accept  close every connection as soon as it is accepted\n"
      "  --help             this text\n"
      "Prints \"PORT <n>\" when it listens, then \"COILS <states> CONNECTIONS <n>\" after every request.\n");
}

bool ParseInt(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
  out = int(value);
  return true;
}

/// 0 to run, 1 for a bad option, 2 after --help.
int ParseOptions(int argc, char** argv, TOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      PrintHelp();
      return 2;
    } else if (arg == "--silent") {
      options.Silent = true;
    } else if (arg == "--close-at-accept") {
      options.CloseAtAccept = true;
    } else if (arg == "--coils" && i + 1 < argc && ParseInt(argv[i + 1], 1, 2000, options.Coils)) {
      ++i;
    } else if (arg == "--port" && i + 1 < argc && ParseInt(argv[i + 1], 0, 65535, options.Port)) {
      ++i;
    } else {
      std::fprintf(stderr, "zov-relay-board: bad option %s (see --help)\n", arg.c_str());
      return 1;
    }
  }
  return 0;
}

void PrintState(const modbus_mapping_t& mapping, int connections) {
  std::string coils;
  for (int i = 0; i < mapping.nb_bits; ++i) coils += mapping.tab_bits[i] ? '1' : '0';
  std::printf("COILS %s CONNECTIONS %d\n", coils.c_str(), connections);
}

void Terminate(int) {
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (const int parsed = ParseOptions(argc, argv, options); parsed != 0) return parsed == 2 ? 0 : 1;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  signal(SIGTERM, Terminate);
  signal(SIGPIPE, SIG_IGN);

  modbus_t* context = modbus_new_tcp("127.0.0.1", options.Port);
  modbus_mapping_t* mapping = modbus_mapping_new(options.Coils, 0, 0, 0);
  if (context == nullptr || mapping == nullptr) {
    std::fprintf(stderr, "zov-relay-board: %s\n", modbus_strerror(errno));
    return 1;
  }
  int server = modbus_tcp_listen(context, 1);
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (server < 0 || getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::fprintf(stderr, "zov-relay-board: cannot listen: %s\n", std::strerror(errno));
    return 1;
  }
  std::printf("PORT %d\n", int(ntohs(address.sin_port)));

  int connections = 0;
  for (;;) {
    const int client = modbus_tcp_accept(context, &server);
    if (client < 0) {
      std::fprintf(stderr, "zov-relay-board: accept failed: %s\n", modbus_strerror(errno));
      return 1;
    }
    ++connections;
    if (options.CloseAtAccept) {
      close(client);
      PrintState(*mapping, connections);
      continue;
    }
    std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
      const int size = modbus_receive(context, request);
      if (size < 0) break;      // the client closed, or sent something that is no Modbus frame
      if (size == 0) continue;  // a request for another unit
      if (!options.Silent) modbus_reply(context, request, size, mapping);
      PrintState(*mapping, connections);
    }
    close(client);
  }
}
