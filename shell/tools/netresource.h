// The network as a tree of resources read lazily through the network seam:
// the root's children are the network providers, theirs the domains and
// workgroups, then the servers, then each server's shares.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class NetResource;

// Display types of a resource (the values the resource type reports).
enum NetDisplayType : int {
    ndGeneric = 0,
    ndDomain = 1,
    ndServer = 2,
    ndShare = 3,
    ndFile = 4,
    ndGroup = 5,
    ndNetwork = 6,
    ndRoot = 7,
    ndAdminShare = 8,
    ndDirectory = 9,
    ndTree = 10,
    ndNdsContainer = 11,
};

// The one provider this platform offers: the SMB network.
QString SmbProviderName();

// The children of a resource, in order of addition, keyed by remote name
// (keys compare without regard to letter case).
class NetResources {
public:
    // 1-based position (an integer) or a remote name; nullptr when there is none.
    std::shared_ptr<NetResource> Item(const QVariant& vntIndexKey) const;
    int Count() const { return int(m_colItems.size()); }
    void Remove(const QVariant& vntIndexKey);
    QList<std::shared_ptr<NetResource>>::const_iterator begin() const { return m_colItems.cbegin(); }
    QList<std::shared_ptr<NetResource>>::const_iterator end() const { return m_colItems.cend(); }

    // Adds a resource under its remote name. A name already present keeps the
    // first member; the duplicate is dropped and nullptr returned.
    std::shared_ptr<NetResource> Add(std::shared_ptr<NetResource> res);

private:
    int indexOf(const QVariant& vntIndexKey) const;
    QList<std::shared_ptr<NetResource>> m_colItems;
};

struct NetResourceRecord {
    quint32 dwScope = 0;
    quint32 dwType = 0;
    quint32 dwDisplayType = 0;
    quint32 dwUsage = 0;
    QString lpLocalName;
    QString lpRemoteName;
    QString lpComment;
    QString lpProvider;
};

class NetResource {
public:
    // A root object: the top of the network.
    NetResource() = default;

    // The first read asks the network; once an enumeration ran, the same
    // collection is returned without asking again.
    const NetResources& Children();
    QString Comment() const { return m_tNetRes.lpComment; }
    QString LocalName() const { return m_tNetRes.lpLocalName; }
    QString Provider() const { return m_tNetRes.lpProvider; }
    QString RemoteName() const { return m_tNetRes.lpRemoteName; }
    // 255 for a printer, else the display type.
    int ResourceType() const;
    QString ResourceTypeName() const;
    // What follows the last backslash of the remote name (all of it without one).
    QString ShortName() const;

    bool isRoot() const { return m_bRoot; }
    bool isEnumerated() const { return m_bEnumerated; }

    void SetResourceRecord(const NetResourceRecord& rec);
    void MarkAsPrinter() { m_bPrinter = true; }

private:
    void EnumerateChildren();

    NetResourceRecord m_tNetRes;
    bool m_bEnumerated = false;
    std::unique_ptr<NetResources> m_oChildren;
    bool m_bRoot = true;
    bool m_bPrinter = false;
};
