#pragma once
// The Excel imports of the goods list (TF_Spxxgl_Import, "导入商品信息"),
// the supplier list (TF_Ghsgl_Import, "导入供货商信息") and the customer list
// (TF_Khgl_Import, "导入客户数据"): the shared import wizard for each target.
// Created on first use and kept; the opener calls activate() before exec().

#include "masterimportwizard.h"

class TF_Spxxgl_Import : public MasterImportWizard {
public:
    explicit TF_Spxxgl_Import(QWidget *parent = nullptr) : MasterImportWizard(MasterImportTarget::Goods, parent) {}
};

class TF_Ghsgl_Import : public MasterImportWizard {
public:
    explicit TF_Ghsgl_Import(QWidget *parent = nullptr) : MasterImportWizard(MasterImportTarget::Supplier, parent) {}
};

class TF_Khgl_Import : public MasterImportWizard {
public:
    explicit TF_Khgl_Import(QWidget *parent = nullptr) : MasterImportWizard(MasterImportTarget::Customer, parent) {}
};
