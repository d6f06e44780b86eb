/*
 * Forwards reads and writes of EEPROM documents to one processor chosen by format version. init
 * has to come first, since a processor is bound to the manager at the moment it is made and a
 * later manager would not reach it. The processor comes either from selectProcessor, which also
 * sets the manager's version, or on demand from the version in the manager's header. Without a
 * processor the getters answer null and composing answers false.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"

bool E2PromXMLDataMgrBaseE2Prom::init(std::shared_ptr<IfE2PromMgr> manager)
{
    if (manager_)
        return false;
    manager_ = std::move(manager);
    return true;
}

bool E2PromXMLDataMgrBaseE2Prom::selectProcessor(uint8_t version)
{
    std::shared_ptr<IfE2PromXMLDataProc_Base> processor;
    if (version == 1)
        processor = std::make_shared<E2PromXMLDataProcBase_V1>();
    else if (version == 2)
        processor = std::make_shared<E2PromXMLDataProcBase_V2>();
    else
        return false;
    // Replaces a processor already held, along with its documents; an unknown version has returned
    // before this and leaves the old one in place.
    processor_ = processor;
    processor_->bindManager(manager_);
    if (manager_)
        manager_->setHeaderVersion(version);
    return true;
}

bool E2PromXMLDataMgrBaseE2Prom::createProcessor()
{
    // Refusing a held processor is what keeps readDocuments from running twice, even after a
    // failed parse.
    if (!manager_ || processor_)
        return false;
    return selectProcessor(manager_->getHeaderVersion());
}

bool E2PromXMLDataMgrBaseE2Prom::readDocuments()
{
    return createProcessor() && processor_->readDocuments();
}

bool E2PromXMLDataMgrBaseE2Prom::composeStream(size_t index)
{
    return processor_ && processor_->composeStream(index);
}

xpugi::DocumentPtr E2PromXMLDataMgrBaseE2Prom::getBaseDocument()
{
    return processor_ ? processor_->getBaseDocument() : nullptr;
}

xpugi::DocumentPtr E2PromXMLDataMgrBaseE2Prom::getSelfCalDocument()
{
    return processor_ ? processor_->getSelfCalDocument() : nullptr;
}

bool E2PromXMLDataMgrBaseE2Prom::setBaseDocument(xpugi::DocumentPtr document)
{
    if (!processor_ && !createProcessor())
        return false;
    return processor_->setBaseDocument(std::move(document));
}

bool E2PromXMLDataMgrBaseE2Prom::setSelfCalDocument(xpugi::DocumentPtr document)
{
    if (!processor_ && !createProcessor())
        return false;
    return processor_->setSelfCalDocument(std::move(document));
}

uint8_t E2PromXMLDataMgrBaseE2Prom::getHeaderVersion()
{
    return manager_ ? manager_->getHeaderVersion() : 0;
}

bool E2PromXMLDataMgrBaseE2Prom::composeAllStreams()
{
    if (!processor_)
        return false;
    // Stops at the first failure; streams composed before it stay changed in the manager.
    for (int index = 0; index < processor_->streamCount(); ++index) {
        if (!processor_->composeStream(static_cast<size_t>(index)))
            return false;
    }
    return true;
}
