#!/usr/bin/env python3
"""Writes the shipped report templates (resources/Reports/*.fr3).

Run from anywhere: python3 src/printing/templates/make_templates.py
The files are plain .fr3 XML in the subset docs/templates.md describes; the
designer can change them afterwards.
"""
import os
from xml.sax.saxutils import quoteattr

UNITS = 96.0 / 25.4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'resources', 'Reports')
SERIF = '宋体'
SANS = '黑体'


def u(mm):
    return ('%.6f' % (mm * UNITS)).rstrip('0').rstrip('.')


def attrs(d):
    return ' '.join('%s=%s' % (k, quoteattr(str(v), {'\n': '&#13;&#10;'})) for k, v in d.items())


class Doc:
    def __init__(self):
        self.n = 0

    def name(self, prefix):
        self.n += 1
        return '%s%d' % (prefix, self.n)


def memo(doc, l, t, w, h, text, size=10, bold=False, halign='haLeft', valign='vaCenter', frame=0,
         fill=None, fmt=None, wrap=True, stretch=False, font=SERIF, fwidth=0.2):
    a = {'Name': doc.name('Memo'), 'Left': u(l), 'Top': u(t), 'Width': u(w), 'Height': u(h),
         'Font.Charset': 134, 'Font.Color': 0, 'Font.Height': -round(size * 96 / 72), 'Font.Name': font,
         'Font.Style': 1 if bold else 0, 'HAlign': halign, 'VAlign': valign}
    if not wrap:
        a['WordWrap'] = 'False'
    if stretch:
        a['StretchMode'] = 'smMaxHeight'
    if fmt:
        kind, s = fmt
        a['DisplayFormat.Kind'] = kind
        a['DisplayFormat.FormatStr'] = s
    a['Frame.Typ'] = frame
    a['Frame.Width'] = u(fwidth)
    a['Color'] = fill if fill is not None else 536870911
    a['Text'] = text
    return '<TfrxMemoView %s/>' % attrs(a)


def line(doc, l, t, w, h=0, width=0.3):
    return '<TfrxLineView %s/>' % attrs({'Name': doc.name('Line'), 'Left': u(l), 'Top': u(t), 'Width': u(w),
                                         'Height': u(h), 'Frame.Typ': 0, 'Frame.Width': u(width)})


def barcode(doc, l, t, w, h, bartype, expr, show=True):
    el = 'TfrxBarcode2DView' if bartype == 'bcCodeQR' else 'TfrxBarCodeView'
    a = {'Name': doc.name('BarCode'), 'Left': u(l), 'Top': u(t), 'Width': u(w), 'Height': u(h),
         'BarType': bartype, 'Expression': expr}
    if not show:
        a['ShowText'] = 'False'
    return '<%s %s/>' % (el, attrs(a))


def band(kind, name, top, height, objects, **extra):
    a = {'Name': name, 'Left': 0, 'Top': u(top), 'Height': u(height)}
    for k, v in extra.items():
        a[k] = v
    return '<%s %s>\n%s\n</%s>' % (kind, attrs(a), '\n'.join('  ' + o for o in objects), kind)


def report(pages, datasets=('主表', '从表')):
    out = ['<?xml version="1.0" encoding="utf-8" standalone="no"?>',
           '<TfrxReport Version="6.0" DotMatrixReport="False" ReportOptions.Name="青禾进销存">',
           '<Datasets>']
    out += ['<item DataSetName=%s/>' % quoteattr(d) for d in datasets]
    out += ['</Datasets>', '<Variables>',
            '<item Name=" 青禾软件变量"/>']
    out += ['<item Name="%s" Value=""/>' % v for v in ('SumRow', 'RecordCount', 'bBeginDate', 'bEndDate')]
    out += ['<item Name=" 企业信息"/>']
    out += ['<item Name="%s" Value=""/>' % v for v in ('CompanyName', 'CompanyPhone', 'CompanyFax', 'CompanyMan',
                                                      'CompanyEmail', 'CompanyAddress')]
    out += ['</Variables>']
    out += pages
    out += ['</TfrxReport>', '']
    return '\n'.join(out)


def page(w, h, margins, bands, landscape=False):
    l, t, r, b = margins
    a = {'Name': 'Page1', 'PaperWidth': w, 'PaperHeight': h, 'PaperSize': 256, 'LeftMargin': l,
         'RightMargin': r, 'TopMargin': t, 'BottomMargin': b}
    if landscape:
        a['Orientation'] = 'poLandscape'
    return '<TfrxReportPage %s>\n%s\n</TfrxReportPage>' % (attrs(a), '\n'.join(bands))


def save(name, text):
    with open(os.path.join(OUT, name + '.fr3'), 'w', encoding='utf-8') as f:
        f.write(text)


DATE = ('fkDateTime', 'yyyy-mm-dd')
MONEY = ('fkNumeric', '#,##0.00')
NUM = ('fkNumeric', '0.##')


def F(field):
    return '[从表."%s"]' % field


# ------------------------------------------------------------------ documents
# A column: (caption, text, relative width, align, format, total)
def col(caption, field, width, align='haLeft', fmt=None, total=False, text=None):
    return (caption, text if text is not None else F(field), width, align, fmt, field if total else None)


TRADE = [col('序号', '序号', 8, 'haCenter'), col('商品编码', '商品编码', 21), col('商品名称', '商品名称', 38),
         col('规格型号', '规格型号', 22), col('单位', '单位', 10, 'haCenter'),
         col('数量', '数量', 16, 'haRight', NUM, True), col('单价', '单价', 18, 'haRight', MONEY),
         col('折扣', '折扣', 11, 'haRight', NUM), col('金额', '金额', 24, 'haRight', MONEY, True),
         col('备注', '备注', 22)]
TRADE3 = [col('序号', '序号', 8, 'haCenter'), col('条码', '条码', 28), col('商品名称', '商品名称', 40),
          col('品牌', '品牌', 18), col('单位', '单位', 10, 'haCenter'),
          col('数量', '数量', 16, 'haRight', NUM, True), col('折后价', '折后价', 18, 'haRight', MONEY),
          col('金额', '金额', 24, 'haRight', MONEY, True)]
STOCK = [col('序号', '序号', 8, 'haCenter'), col('商品编码', '商品编码', 22), col('商品名称', '商品名称', 42),
         col('规格型号', '规格型号', 26), col('单位', '单位', 12, 'haCenter'),
         col('数量', '数量', 18, 'haRight', NUM, True), col('单价', '单价', 20, 'haRight', MONEY),
         col('金额', '金额', 24, 'haRight', MONEY, True), col('备注', '备注', 18)]


def order_cols(price_name):
    return [col('序号', '序号', 8, 'haCenter'), col('商品编码', '商品编码', 20), col('商品名称', '商品名称', 34),
            col('规格型号', '规格型号', 18), col('单位', '单位', 10, 'haCenter'),
            col('数量', '数量', 15, 'haRight', NUM, True), col('单价', '单价', 17, 'haRight', MONEY),
            col(price_name, price_name, 17, 'haRight', MONEY), col('金额', '金额', 22, 'haRight', MONEY, True),
            col('到货数量', '到货数量', 15, 'haRight', NUM, True), col('备注', '备注', 14)]


PD = [col('序号', '序号', 8, 'haCenter'), col('商品编码', '商品编码', 22), col('商品名称', '商品名称', 40),
      col('规格型号', '规格型号', 24), col('单位', '单位', 10, 'haCenter'),
      col('系统库存', '系统库存', 20, 'haRight', NUM, True), col('实际库存', '实际库存', 20, 'haRight', NUM, True),
      col('损溢数量', '损溢数量', 20, 'haRight', NUM, True), col('备注', '备注', 26)]


def fee_cols(money):
    return [col('序号', '序号', 12, 'haCenter'), col('费用项目', '费用项目', 70),
            col(money, money, 40, 'haRight', MONEY, True), col('备注', '备注', 68)]


def settle_cols(paid, open_, this):
    # The discount has its own column: the open amount is what is left after
    # the discount and what was settled before.
    return [col('序号', '序号', 9, 'haCenter'), col('业务单据号', '业务单据号', 32), col('单据类型', '单据类型', 20),
            col('单据金额', '单据金额', 22, 'haRight', MONEY), col('优惠金额', '优惠金额', 20, 'haRight', MONEY),
            col(paid, paid, 22, 'haRight', MONEY), col(open_, open_, 22, 'haRight', MONEY),
            col(this, this, 24, 'haRight', MONEY, True), col('备注', '备注', 19)]


def document(title, fields, columns, money_field, signatures, paper=(210, 297), margins=(10, 10, 10, 10),
             size=9, row_h=6.5, extra_summary=None, totals=None):
    doc = Doc()
    pw, ph = paper
    cw = pw - margins[0] - margins[2]
    bands = []
    # Title: company, document name, header fields.
    objs = [memo(doc, 0, 0, cw, 9, '[CompanyName]', 16, True, 'haCenter', font=SANS),
            memo(doc, 0, 9, cw, 8, title, 14, True, 'haCenter', font=SANS),
            line(doc, cw / 2 - 22, 17.2, 44, 0, 0.4), line(doc, cw / 2 - 22, 18, 44, 0, 0.2)]
    y = 20
    fh = 5.5
    for row in fields:
        x = 0
        per = cw / 3
        for label, expr, span, *fmt in row:
            w = per * span
            objs.append(memo(doc, x, y, w, fh, '%s：%s' % (label, expr), size, fmt=fmt[0] if fmt else None,
                             wrap=False))
            x += w
        y += fh
    bands.append(band('TfrxReportTitle', 'ReportTitle1', 0, y + 1.5, objs))
    top = y + 5
    # Column captions, repeated on every page.
    total = sum(c[2] for c in columns)
    widths = [c[2] * cw / total for c in columns]
    hdr, data, foot = [], [], []
    x = 0
    first_total = next(i for i, c in enumerate(columns) if c[5])
    for i, (caption, text, _, align, fmt, tot) in enumerate(columns):
        w = widths[i]
        hdr.append(memo(doc, x, 0, w, 7, caption, size, True, 'haCenter', frame=15, fill=15461355))
        data.append(memo(doc, x, 0, w, row_h, text, size, False, align, frame=15, fmt=fmt, stretch=True))
        if tot:
            foot.append(memo(doc, x, 0, w, 7, '[SUM(<从表."%s">)]' % tot, size, True, align, frame=15, fmt=fmt))
        x += w
    label_w = sum(widths[:first_total])
    foot.insert(0, memo(doc, 0, 0, label_w, 7, '合计', size, True, 'haCenter', frame=15))
    x = 0
    for i, c in enumerate(columns):
        if i >= first_total and not c[5]:
            foot.append(memo(doc, x, 0, widths[i], 7, '', size, frame=15))
        x += widths[i]
    bands.append(band('TfrxHeader', 'Header1', top, 7, hdr, ReprintOnNewPage='True'))
    bands.append(band('TfrxMasterData', 'MasterData1', top + 12, row_h, data, DataSetName='从表',
                      Stretched='True'))
    bands.append(band('TfrxFooter', 'Footer1', top + 24, 7, foot))
    # Summary: amount in capitals, extra figures, signatures.
    left, right = totals or ('合计金额（大写）：[SmallToBig(SUM(<从表."%s">))]' % money_field,
                             '小写：￥[SUM(<从表."%s">)]' % money_field)
    sm = [memo(doc, 0, 0, cw * 0.65, 7, left, size + 1, True, frame=15),
          memo(doc, cw * 0.65, 0, cw * 0.35, 7, right, size + 1, True, frame=15, fmt=None if totals else MONEY)]
    y = 7
    if extra_summary:
        x = 0
        for label, expr, span, *fmt in extra_summary:
            w = cw / 3 * span
            sm.append(memo(doc, x, y + 1, w, 6, '%s：%s' % (label, expr), size, fmt=fmt[0] if fmt else None))
            x += w
        y += 7
    x = 0
    per = cw / len(signatures)
    for label, expr in signatures:
        sm.append(memo(doc, x, y + 3, per, 6, '%s：%s' % (label, expr), size))
        x += per
    bands.append(band('TfrxReportSummary', 'ReportSummary1', top + 36, y + 10, sm))
    pf = [line(doc, 0, 0.5, cw, 0, 0.2),
          memo(doc, 0, 1, cw * 0.7, 5, '[CompanyAddress]  电话：[CompanyPhone]  传真：[CompanyFax]', 8, wrap=False),
          memo(doc, cw * 0.7, 1, cw * 0.3, 5, '第 [Page#] 页，共 [TotalPages#] 页', 8, halign='haRight')]
    bands.append(band('TfrxPageFooter', 'PageFooter1', top + 60, 6, pf))
    return report([page(pw, ph, margins, bands, pw > ph)])


def trade_fields(partner_label, person, note, extra_date=None):
    rows = [[(partner_label, '[主表."TheUnit"]', 1), ('单据编号', '[主表."BillCode"]', 1),
             ('日期', '[主表."dDate"]', 1, DATE)],
            [('仓库', '[GetCKName(<主表."CKid">)]', 1), ('经手人', '[主表."%s"]' % person, 1),
             extra_date or ('结算方式', '[主表."MoneyType"]', 1)],
            [('联系人', '[主表."UnitMan"]', 1), ('电话', '[主表."UnitPhone"]', 1), ('地址', '[主表."UnitAddr"]', 1)],
            [('备注', '[主表."%s"]' % note, 3)]]
    return rows


def trade_summary(due_label):
    return [('优惠金额', '[主表."NotGetMoney"]', 1, MONEY),
            (due_label, '[<主表."BillMoney"> - <主表."NotGetMoney">]', 1, MONEY),
            ('已结金额', '[主表."GetedMoney"]', 1, MONEY)]


def sign(*labels):
    out = [('制单', '[主表."OperMan"]'), ('审核', '[主表."SHMan"]')]
    out += [(l, '') for l in labels]
    return out


def documents():
    save('采购进货', document('采购入库单', trade_fields('供应商', 'JhMan', 'JhNote'), TRADE, '金额',
                          sign('仓管', '供应商签字'), extra_summary=trade_summary('本单应付')))
    save('采购退货', document('采购退货单', trade_fields('供应商', 'ThMan', 'ThNote'), TRADE, '金额',
                          sign('仓管', '供应商签字'), extra_summary=trade_summary('本单应退')))
    save('销售出货', document('销售出库单', trade_fields('客户', 'SXMan', 'SXNote'), TRADE, '金额',
                          sign('仓管', '客户签收'), extra_summary=trade_summary('本单应收')))
    # Continuous form, a third of a fanfold sheet.
    save('销售出货单二', document('销售出库单', trade_fields('客户', 'SXMan', 'SXNote')[:3], TRADE, '金额',
                            sign('客户签收'), paper=(241, 140), margins=(8, 6, 8, 6), size=9, row_h=5.5))
    # Half A4, with barcode and brand.
    save('销售出货单三', document('销售出库单', trade_fields('客户', 'SXMan', 'SXNote')[:2], TRADE3, '金额',
                            sign('客户签收'), paper=(210, 148), margins=(8, 6, 8, 6), size=9, row_h=5.5))
    save('销售退货', document('销售退货单', trade_fields('客户', 'SXMan', 'SXNote'), TRADE, '金额',
                          sign('仓管', '客户签字'), extra_summary=trade_summary('本单应退')))
    save('采购订单', document('采购订单', trade_fields('供应商', 'JhMan', 'JhNote',
                                                   ('交货日期', '[主表."ODate"]', 1, DATE)),
                          order_cols('折后价'), '金额', sign('供应商确认')))
    save('销售订单', document('销售订单', trade_fields('客户', 'SXMan', 'SXNote',
                                                   ('交货日期', '[主表."ODate"]', 1, DATE)),
                          order_cols('折扣价'), '金额', sign('客户确认')))
    stock_rows = lambda person, note: [
        [('单据编号', '[主表."BillCode"]', 1), ('日期', '[主表."dDate"]', 1, DATE),
         ('仓库', '[GetCKName(<主表."CKid">)]', 1)],
        [('类型', '[主表."InOutType"]', 1), ('经手人', '[主表."%s"]' % person, 1), ('备注', '[主表."%s"]' % note, 1)]]
    save('商品入库', document('商品入库单', stock_rows('RKMan', 'RKNote'), STOCK, '金额', sign('仓管', '交货人')))
    save('商品出库', document('商品出库单', stock_rows('CKMan', 'CKNote'), STOCK, '金额', sign('仓管', '领货人')))
    save('调拨单', document('仓库调拨单', [
        [('单据编号', '[主表."BillCode"]', 1), ('日期', '[主表."dDate"]', 1, DATE), ('经手人', '[主表."DBMan"]', 1)],
        [('调出仓库', '[主表."OutCKName"]', 1), ('调入仓库', '[主表."InCKName"]', 1), ('备注', '[主表."DBNote"]', 1)]],
        STOCK, '金额', sign('调出仓管', '调入仓管')))
    pd = document('库存盘点单', [
        [('单据编号', '[主表."BillCode"]', 1), ('日期', '[主表."dDate"]', 1, DATE),
         ('仓库', '[GetCKName(<主表."CKid">)]', 1)],
        [('盘点人', '[主表."PDMan"]', 1), ('备注', '[主表."PDNote"]', 2)]], PD, '损溢数量', sign('仓管'),
        # A stock take has no money: its summary counts the lines instead.
        totals=('盘点商品：[RecordCount] 种', '损溢合计：[SUM(<从表."损溢数量">)]'))
    save('库存盘点', pd)
    fee_rows = lambda person, note: [
        [('单据编号', '[主表."BillCode"]', 1), ('日期', '[主表."dDate"]', 1, DATE), ('经手人', '[主表."%s"]' % person, 1)],
        [('银行帐户', '[主表."BankName"]', 1), ('备注', '[主表."%s"]' % note, 2)]]
    save('收入单', document('日常收入单', fee_rows('SRMan', 'SRNote'), fee_cols('收入金额'), '收入金额',
                         sign('出纳', '交款人')))
    save('支出单', document('日常支出单', fee_rows('ZCMan', 'ZCNote'), fee_cols('支出金额'), '支出金额',
                         sign('出纳', '领款人')))
    settle_rows = lambda partner, person, note: [
        [(partner, '[主表."TheUnit"]', 1), ('单据编号', '[主表."BillCode"]', 1), ('日期', '[主表."dDate"]', 1, DATE)],
        [('银行帐户', '[主表."BankName"]', 1), ('经手人', '[主表."%s"]' % person, 1), ('备注', '[主表."%s"]' % note, 1)]]
    save('收款单', document('销售收款单', settle_rows('客户', 'SKMan', 'SKNote'),
                         settle_cols('已收金额', '未收金额', '本次收款'), '本次收款', sign('出纳', '交款人')))
    save('付款单', document('采购付款单', settle_rows('供应商', 'FKMan', 'FKNote'),
                         settle_cols('已付金额', '未付金额', '本次付款'), '本次付款', sign('出纳', '收款人')))


# ------------------------------------------------------------------ list reports

def list_report(title, dated=True):
    doc = Doc()
    pw, ph, m = 297, 210, 10
    cw = pw - 2 * m
    period = ("[IIF(<bBeginDate> = '', '', '统计期间：' + FormatDateTime('yyyy-mm-dd', <bBeginDate>) + ' 至 ' + "
              "FormatDateTime('yyyy-mm-dd', <bEndDate>))]")
    objs = [memo(doc, 0, 0, cw, 9, '[CompanyName]', 16, True, 'haCenter', font=SANS),
            memo(doc, 0, 9, cw, 8, title, 14, True, 'haCenter', font=SANS),
            memo(doc, 0, 18, cw / 2, 5.5, period if dated else '', 9),
            memo(doc, cw / 2, 18, cw / 2, 5.5, '打印日期：[Date]', 9, halign='haRight', fmt=DATE)]
    bands = [band('TfrxReportTitle', 'ReportTitle1', 0, 25, objs),
             band('TfrxHeader', 'Header1', 30, 7, [], ReprintOnNewPage='True', AutoColumns='True'),
             band('TfrxMasterData', 'MasterData1', 42, 6, [], DataSetName='从表', AutoColumns='True'),
             band('TfrxFooter', 'Footer1', 54, 7, [], AutoColumns='True'),
             band('TfrxReportSummary', 'ReportSummary1', 66, 12, [
                 memo(doc, 0, 3, cw / 3, 6, '共 [RecordCount] 条记录', 9),
                 memo(doc, cw / 3, 3, cw / 3, 6, '制表：[OperatorName]', 9)]),
             band('TfrxPageFooter', 'PageFooter1', 90, 6, [
                 line(doc, 0, 0.5, cw, 0, 0.2),
                 memo(doc, 0, 1, cw / 2, 5, '[CompanyName]  [CompanyPhone]', 8),
                 memo(doc, cw / 2, 1, cw / 2, 5, '第 [Page#] 页，共 [TotalPages#] 页', 8, halign='haRight')])]
    return report([page(pw, ph, (m, m, m, m), bands, True)])


LISTS = ['应收账款对单', '应付账款对单', '销售出货明细', '销售退货明细', '采购进货明细', '采购退货明细', '入库明细',
         '出库明细', '盘点明细', '收入明细', '支出明细', '收款统计', '付款统计', '日销售报表', '月度销售报表',
         '年终销售报表', '客户销售排行榜', '商品出入库明细报表', '付款单明细', '收款单明细', '采购订货明细',
         '销售订货明细', '应付总帐', '应收总帐', '调拨明细', '银行帐户收支明细']


# ------------------------------------------------------------------ labels

def labels(bartype, show=True):
    """Labels 3 across on A4, 63 x 38 mm, one per row of the print list."""
    doc = Doc()
    m = 6
    cw = 210 - 2 * m
    lw, lh = cw / 3, 38
    inner = lw - 4
    objs = [memo(doc, 2, 1.5, inner, 6, '[从表."SpName"]', 10, True, 'haCenter', wrap=False, font=SANS),
            memo(doc, 2, 7.5, inner, 4.5, '[从表."SpKg"] [从表."SpDw"]', 8, halign='haCenter', wrap=False)]
    if bartype == 'bcCodeQR':
        objs += [barcode(doc, 2, 12.5, 22, 22, bartype,
                         '<从表."SpSN"> + \' \' + <从表."SpName">', False),
                 memo(doc, 25, 14, inner - 23, 6, '￥[从表."SpOutPrice"]', 12, True, fmt=MONEY, font=SANS),
                 memo(doc, 25, 21, inner - 23, 5, '[从表."SpSN"]', 8, wrap=False),
                 memo(doc, 25, 26.5, inner - 23, 5, '[从表."SpCode"]', 8, wrap=False)]
    else:
        objs += [memo(doc, 2, 12, inner, 5.5, '售价：￥[从表."SpOutPrice"]', 10, True, 'haCenter', fmt=MONEY),
                 barcode(doc, 6, 18, inner - 8, 17, bartype, '<从表."SpSN">', show)]
    objs.append('<TfrxShapeView %s/>' % attrs({'Name': doc.name('Shape'), 'Left': u(0.5), 'Top': u(0.5),
                                                'Width': u(lw - 1), 'Height': u(lh - 1), 'Frame.Typ': 0,
                                                'Frame.Width': u(0.15), 'Frame.Color': 12632256,
                                                'Color': 536870911, 'Shape': 'skRectangle'}))
    bands = [band('TfrxMasterData', 'MasterData1', 0, lh, objs, DataSetName='从表', Columns=3,
                  ColumnWidth=u(lw))]
    return report([page(210, 297, (m, 8, m, 8), bands)])


def main():
    os.makedirs(OUT, exist_ok=True)
    documents()
    for name in LISTS:
        save(name, list_report(name, name not in ('应收总帐', '应付总帐')))
    save('库存报表', list_report('库存报表', False))
    save('条码', labels('bcCode128'))
    save('条码EAN13', labels('bcCodeEAN13'))
    save('条码二维码', labels('bcCodeQR'))


if __name__ == '__main__':
    main()
