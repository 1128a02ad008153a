#!/usr/bin/env python3
"""Generates src/core/pinyin/PinyinTables.cpp: the syllable table and the
GBK syllable index that IMCode looks characters up in.

Source: the Mandarin readings of the Unihan database as Debian ships them in
the package `unicode-data` (/usr/share/unicode/Unihan_Readings.txt, .txt.bz2,
or Unihan.zip). Every Chinese character of GBK gets exactly one reading:
the override list below when it names the character, otherwise the first
reading of kMandarin (then kHanyuPinlu, kHanyuPinyin, kXHC1983, kTGHZ2013)
that is one of the 405 syllables.

    tools/gen_pinyin.py [--unihan PATH] [--output PATH]

The output is deterministic; commit it. The build does not run this script.
"""

import argparse
import bz2
import collections
import os
import re
import sys
import unicodedata
import zipfile

# The 405 toneless syllables, u-umlaut written as v. The order is fixed: the
# common syllables alphabetically (so 1 = a, 2 = ai, 376 = zhong), then the
# rare interjection and dialect syllables. Codes index into this list, so
# never reorder it.
COMMON_SYLLABLES = """
a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu
ca cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong
chou chu chuai chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo da dai
dan dang dao de deng di dian diao die ding diu dong dou du duan dui dun duo e en
er fa fan fang fei fen feng fo fou fu ga gai gan gang gao ge gen geng gong gou gu
gua guai guan guang gui gun guo ha hai han hang hao he hei hen heng hong hou hu
hua huai huan huang hui hun huo ji jia jian jiang jiao jie jin jing jiong jiu ju
juan jue jun ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan kuang kui
kun kuo la lai lan lang lao le lei leng li lian liang liao lie lin ling liu long
lou lu luan lun luo lv lve ma mai man mang mao me mei men meng mi mian miao mie
min ming mo mou mu na nai nan nang nao ne nei neng ni nian niang niao nie nin ning
niu nong nou nu nuan nuo nv nve ou pa pai pan pang pao pei pen peng pi pian piao
pie pin ping po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu quan que
qun ran rang rao re ren reng ri rong rou ru ruan rui run ruo sa sai san sang sao
se sen seng sha shai shan shang shao she shen sheng shi shou shu shua shuai shuan
shuang shui shun shuo si song sou su suan sui sun suo ta tai tan tang tao te teng
ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo
wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan yang yao
ye yi yin ying yong you yu yuan yue yun za zai zan zang zao ze zei zen zeng zha
zhai zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu zhua zhuai zhuan zhuang
zhui zhun zhuo zi zong zou zu zuan zui zun zuo
""".split()
RARE_SYLLABLES = "den ei eng fiao gei lia lo miu nen nun o yo".split()
SYLLABLES = COMMON_SYLLABLES + RARE_SYLLABLES

# Readings that win over the data: the readings names of companies and goods
# use, for the most frequent characters with several readings, and the few
# characters whose only readings lie outside the syllable table.
OVERRIDES = {
    '行': 'hang',   # 银行, 商行, 车行
    '长': 'zhang',
    '重': 'zhong',
    '了': 'le',
    '的': 'de',
    '地': 'di',     # 地板, 地毯
    '会': 'hui',
    '乐': 'le',     # 家乐, 乐购
    '还': 'hai',
    '干': 'gan',    # 干货, 饼干
    '藏': 'cang',   # 冷藏
    '单': 'dan',
    '调': 'tiao',   # 空调, 调味
    '都': 'du',     # 成都, 都市
    '厦': 'xia',    # 厦门
    '弹': 'tan',    # 弹簧, 弹力
    '仔': 'zai',    # 牛仔
    '薄': 'bo',     # 薄膜, 薄荷
    '曾': 'zeng',   # surname
    '什': 'shi',    # 什锦
    '似': 'si',
    '佛': 'fo',     # 佛山
    '泊': 'bo',
    '茄': 'qie',    # 番茄
    '拓': 'tuo',    # 开拓
    '翟': 'zhai',   # surname
    '缪': 'miao',   # surname
    '囤': 'tun',
    '咳': 'ke',
    '率': 'lv',     # 效率, 功率
    '谁': 'shui',
    '嗯': 'en',
    '噷': 'hen',
    '呣': 'mu',
    '剋': 'ke',
    '挼': 'ruo',
    '欻': 'xu',
    '歘': 'xu',
    '〇': 'ling',
    # Characters of GBK without any Mandarin reading in the data: unit
    # characters read by their first syllable, name characters by their
    # phonetic component.
    '兙': 'shi',    # 十克
    '兡': 'bai',    # 百克
    '嗧': 'jia',    # 加仑
    '瓧': 'shi',    # 十瓦
    '瓰': 'fen',    # 分瓦
    '瓱': 'hao',    # 毫瓦
    '瓼': 'li',
    '甅': 'li',     # 厘瓦
    '桛': 'long',
    '烪': 'guan',
    '\uFA0E': 'zhi',
    '\uFA0F': 'yu',
    '\uFA11': 'qi',     # 崎
    '\uFA13': 'he',
    '\uFA14': 'ju',     # 欅
    '\uFA1F': 'la',     # 臈
    '\uFA21': 'sheng',
    '\uFA23': 'zou',
    '\uFA24': 'ji',
    '\uFA27': 'zhu',    # 鋳
    '\uFA28': 'xing',
    '\uFA29': 'dao',    # 隝
}

FIELDS = ['kMandarin', 'kHanyuPinlu', 'kHanyuPinyin', 'kXHC1983', 'kTGHZ2013']
UNIHAN_CANDIDATES = [
    '/usr/share/unicode/Unihan_Readings.txt',
    '/usr/share/unicode/Unihan_Readings.txt.bz2',
    '/usr/share/unicode/Unihan.zip',
]
ALPHABET = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/'


def open_readings(path):
    if path.endswith('.zip'):
        z = zipfile.ZipFile(path)
        return z.open('Unihan_Readings.txt').read().decode('utf-8').splitlines()
    if path.endswith('.bz2'):
        return bz2.open(path, 'rt', encoding='utf-8').read().splitlines()
    return open(path, encoding='utf-8').read().splitlines()


def toneless(reading):
    s = unicodedata.normalize('NFD', reading.strip().lower())
    s = s.replace('u\u0308', 'v')
    return ''.join(c for c in s if not unicodedata.combining(c))


def load_readings(path):
    fields = collections.defaultdict(dict)
    for line in open_readings(path):
        if not line or line.startswith('#'):
            continue
        cp, field, value = line.split('\t', 2)
        if field in FIELDS:
            fields[int(cp[2:], 16)][field] = value
    readings = {}
    for cp, by_field in fields.items():
        out = []
        for field in FIELDS:
            for token in by_field.get(field, '').split():
                if ':' in token:
                    token = token.split(':', 1)[1]
                token = re.sub(r'\(\d+\)', '', token)
                for r in token.split(','):
                    r = toneless(r)
                    if r and r not in out:
                        out.append(r)
        readings[cp] = out
    return readings


def is_chinese(ch):
    name = unicodedata.name(ch, '')
    return (name.startswith('CJK UNIFIED IDEOGRAPH') or name.startswith('CJK COMPATIBILITY IDEOGRAPH')
            or ch == '\u3007')


def reading_of(ch, readings, table):
    if ch in OVERRIDES:
        return OVERRIDES[ch]
    candidates = readings.get(ord(ch), [])
    if not candidates:
        # Compatibility ideographs read as the character they stand for.
        unified = unicodedata.normalize('NFC', ch)
        if unified != ch:
            if unified in OVERRIDES:
                return OVERRIDES[unified]
            candidates = readings.get(ord(unified), [])
    for r in candidates:
        if r in table:
            return r
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--unihan', help='Unihan_Readings.txt (.bz2) or Unihan.zip')
    parser.add_argument('--output', default=os.path.join(here, '..', 'src', 'core', 'pinyin', 'PinyinTables.cpp'))
    args = parser.parse_args()

    path = args.unihan or next((p for p in UNIHAN_CANDIDATES if os.path.exists(p)), None)
    if not path:
        sys.exit('Unihan_Readings.txt not found: apt-get install unicode-data, or pass --unihan')

    assert len(SYLLABLES) == 405 and len(set(SYLLABLES)) == 405, len(SYLLABLES)
    assert SYLLABLES[0] == 'a' and SYLLABLES[1] == 'ai' and SYLLABLES[375] == 'zhong'
    assert COMMON_SYLLABLES == sorted(COMMON_SYLLABLES)
    number = {s: i + 1 for i, s in enumerate(SYLLABLES)}
    for ch, r in OVERRIDES.items():
        assert r in number, (ch, r)

    readings = load_readings(path)
    index = [0] * (126 * 191)
    missing = []
    count = 0
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            try:
                ch = bytes([lead, trail]).decode('gbk')
            except UnicodeDecodeError:
                continue
            if len(ch) != 1 or not is_chinese(ch):
                continue
            r = reading_of(ch, readings, number)
            if r is None:
                missing.append('%02X%02X %s U+%04X' % (lead, trail, ch, ord(ch)))
                continue
            index[(lead - 0x81) * 191 + (trail - 0x40)] = number[r]
            count += 1
    if missing:
        sys.exit('characters without a reading (add them to OVERRIDES):\n' + '\n'.join(missing))

    text = ''.join(ALPHABET[v // 64] + ALPHABET[v % 64] for v in index)
    width = 120
    chunks = ['    "%s"' % text[i:i + width] for i in range(0, len(text), width)]
    syllable_lines = []
    line = '   '
    for s in [''] + SYLLABLES:
        item = ' "%s",' % s
        if len(line) + len(item) > 100:
            syllable_lines.append(line)
            line = '   '
        line += item
    syllable_lines.append(line)

    out = []
    out.append('// Generated by tools/gen_pinyin.py from %s. Do not edit;' % os.path.basename(path))
    out.append('// change the script and run it again.')
    out.append('// %d Chinese characters of GBK, each with one of %d syllables.' % (count, len(SYLLABLES)))
    out.append('#include "core/pinyin/PinyinTables.h"')
    out.append('')
    out.append('namespace PinyinTables {')
    out.append('')
    out.append('namespace {')
    out.append('// Two characters of IndexAlphabet per entry: syllable number / 64, % 64.')
    out.append('constexpr char IndexText[] =')
    out.extend(chunks)
    out[-1] += ';'
    out.append('static_assert(sizeof(IndexText) == 2 * IndexSize + 1);')
    out.append('constexpr auto Index = decodeIndex(IndexText);')
    out.append('} // namespace')
    out.append('')
    out.append('const char *const Syllables[SyllableCount + 1] = {')
    out.extend(syllable_lines)
    out.append('};')
    out.append('')
    out.append('std::uint16_t syllableNumber(unsigned lead, unsigned trail)')
    out.append('{')
    out.append('    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)')
    out.append('        return 0;')
    out.append('    return Index[(lead - 0x81) * 191 + (trail - 0x40)];')
    out.append('}')
    out.append('')
    out.append('int chineseCharacterCount()')
    out.append('{')
    out.append('    return %d;' % count)
    out.append('}')
    out.append('')
    out.append('} // namespace PinyinTables')
    with open(args.output, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out) + '\n')
    print('%s: %d characters, %d syllables' % (args.output, count, len(SYLLABLES)))


if __name__ == '__main__':
    main()
