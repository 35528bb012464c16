#include "test_certificates.h"

#include <fstream>

#include "spawned_process.h"

namespace {

void Run(const std::vector<std::string>& words) {
    SpawnedProcess openssl(words, true);
    openssl.ReadLine(std::chrono::seconds(30)); // returns when openssl closes its output
}

} // namespace

TestCertificate MakeAuthority(const std::string& folder, const std::string& name) {
    const TestCertificate ca{folder + "/" + name + "-ca.pem", folder + "/" + name + "-ca.key"};
    Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "2", "-subj", "/CN=" + name + " test authority", "-keyout", ca.keyFile,
         "-out", ca.certFile});
    return ca;
}

TestCertificate MakeServerCertificate(const std::string& folder, const std::string& name,
                                      const TestCertificate& authority, const std::string& host) {
    const TestCertificate server{folder + "/" + name + ".pem", folder + "/" + name + ".key"};
    const std::string request = folder + "/" + name + ".csr";
    const std::string extensions = folder + "/" + name + ".ext";
    std::ofstream(extensions) << "subjectAltName=DNS:" << host
                              << (host == "localhost" ? ",IP:127.0.0.1\n" : "\n");
    Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-subj", "/CN=" + host, "-keyout", server.keyFile, "-out", request});
    Run({"openssl", "x509", "-req", "-in", request, "-CA", authority.certFile, "-CAkey",
         authority.keyFile, "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out",
         server.certFile});
    return server;
}
