// courier-server: starts the stand-in courier server on loopback and serves until SIGINT or SIGTERM.

#include <pthread.h>

#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "server/CourierServer.h"

int main(int argc, char** argv) {
    const courier::CommandLine line =
        courier::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.options) {
        std::cerr << line.message;
        const bool help = line.message.rfind("usage:", 0) == 0;
        return help ? 0 : 2;
    }

    // Signals are taken by one thread that stops the server; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    auto server = courier::CourierServer::create(*line.options, &error);
    if (!server) {
        std::cerr << "courier-server: cannot open the database: " << error << "\n";
        return 1;
    }
    if (server->bind() < 0) {
        std::cerr << "courier-server: cannot listen on " << line.options->host << ":" << line.options->port
                  << "\n";
        return 1;
    }
    if (line.printPort) std::cout << server->port() << std::endl;
    std::cerr << "courier-server: listening on " << server->baseUrl() << "\n";

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->stop();
    });
    server->run();
    // run() also ends when listening fails; let the waiter go in that case.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
