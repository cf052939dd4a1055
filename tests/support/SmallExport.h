#pragma once

#include <QByteArray>

// An export of a small tree, as our own writer makes it (so its cluster size
// of 512 bytes is taken): "/srv/data" holds "readme" (1,000 bytes), "photos"
// (a.jpg of 300,000 bytes and "2001" with b.jpg of 200,000 bytes) and the
// empty folder "empty".
inline const QByteArray smallExportText =
    "[1,2,{\"progname\":\"trovalix-report\",\"progver\":\"2.0\",\"timestamp\":1,\"cluster_size\":512},\n"
    "[{\"name\":\"/srv/data\",\"dev\":5,\"mode\":16877,\"mtime\":983710923},\n"
    "{\"name\":\"readme\",\"asize\":1000,\"mode\":33188,\"mtime\":983710923},\n"
    "[{\"name\":\"photos\",\"mode\":16877,\"mtime\":983710923},{\"name\":\"a.jpg\",\"asize\":300000,\"mode\":33188,\"mtime\":983710923},"
    "[{\"name\":\"2001\",\"mode\":16877,\"mtime\":983710923},{\"name\":\"b.jpg\",\"asize\":200000,\"mode\":33188,\"mtime\":983710923}]],\n"
    "[{\"name\":\"empty\",\"mode\":16877,\"mtime\":983710923}]]]\n";
