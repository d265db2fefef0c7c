#pragma once
// The service ids that pair the TCP/IP list's records with the port list's
// entries (NetworkReading, TcpipReading in the inspection readers).

#include <string>
#include <vector>

namespace corvane {

struct PanelServiceIDs {
  // The service id of each TCP/IP record, in the list's order.
  std::vector<std::string> records;
  // The service ids of each location entry's ports: locations[i][j] is that
  // of entry j of the port list's location entry i + 1.
  std::vector<std::vector<std::string>> locations;
};

}  // namespace corvane
